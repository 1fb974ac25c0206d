#include "gui/qtdesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "gui/formwindow.h"
#include "gui/qtapplication.h"

namespace mv::gui {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
        case Icon::Critical:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Exclamation:
            return QMessageBox::Warning;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

struct MessageButton {
    Answer answer;
    const char* text;
    QMessageBox::ButtonRole role;
};

QList<MessageButton> buttonsOf(Buttons b) {
    const MessageButton ok{Answer::Ok, "Aceptar", QMessageBox::AcceptRole};
    const MessageButton cancel{Answer::Cancel, "Cancelar", QMessageBox::RejectRole};
    const MessageButton yes{Answer::Yes, "Sí", QMessageBox::YesRole};
    const MessageButton no{Answer::No, "No", QMessageBox::NoRole};
    const MessageButton retry{Answer::Retry, "Reintentar", QMessageBox::AcceptRole};
    switch (b) {
        case Buttons::Ok:
            return {ok};
        case Buttons::OkCancel:
            return {ok, cancel};
        case Buttons::YesNoCancel:
            return {yes, no, cancel};
        case Buttons::YesNo:
            return {yes, no};
        case Buttons::RetryCancel:
            return {retry, cancel};
    }
    return {ok};
}

// What Escape and the close box answer: Cancel where the box has it, else the
// box's last word (Ok, or No of a yes-or-no question).
Answer escapeAnswer(Buttons b) {
    switch (b) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

QWidget* dialogParent() {
    return QApplication::activeWindow();
}

// A pattern such as "*.tmv" as a wildcard that also matches "*.TMV".
QString anyCase(const QString& pattern) {
    QString out;
    for (const QChar ch : pattern) {
        if (ch.isLetter() && ch.toLower() != ch.toUpper())
            out += QLatin1Char('[') + ch.toLower() + ch.toUpper() + QLatin1Char(']');
        else
            out += ch;
    }
    return out;
}

// Qt's list of files writes sizes and dates in the system's locale, whatever
// the program's: this one writes them in the program's (Spanish) locale.
class FilesInTheProgramsLocale : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files && role == Qt::DisplayRole) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == kSizeColumn && !files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
            if (index.column() == kDateColumn)
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }

  private:
    // The columns of QFileSystemModel: name, size, kind, date.
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

// Qt wraps a text wider than half the screen, breaking the lines a message
// sets itself; a box as wide as its longest line keeps each line whole, as far
// as the screen has room.
void widenForLongestLine(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!label || !grid) return;
    const int index = grid->indexOf(label);
    if (index < 0) return;
    int longest = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n')))
        longest = qMax(longest, label->fontMetrics().horizontalAdvance(line));
    // No wider than Qt lets a box be (the width it then wraps anywhere at),
    // less the icon's column and the margins.
    const QScreen* screen = box.screen();
    const int screenWide = screen ? screen->availableGeometry().width() : 1024;
    const int widest = screenWide <= 1024 ? screenWide : qMin(screenWide - 480, 1000);
    const auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
    const QMargins margins = grid->contentsMargins();
    const int room = widest - margins.left() - margins.right() -
                     qMax(0, grid->horizontalSpacing()) - (icon ? icon->sizeHint().width() : 0) - 8;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    const int wide = qMin(longest + 2 * label->margin() + 2, room);
    grid->addItem(new QSpacerItem(wide, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), column, 1, columns);
}

}  // namespace

QString qtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            patterns.append(t == QLatin1String("*.*") ? QStringLiteral("*") : anyCase(t));
        }
        if (patterns.isEmpty()) patterns.append(QStringLiteral("*"));
        filters.append(parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

Answer QtDesktop::message(const QString& text, const QString& title, Icon icon, Buttons buttons) {
    return messageWithDetails(text, QString(), title, icon, buttons);
}

Answer QtDesktop::messageWithDetails(const QString& text, const QString& details,
                                     const QString& title, Icon icon, Buttons buttons) {
    QMessageBox box(dialogParent());
    if (!details.isEmpty()) box.setDetailedText(details);
    // A box with no title of its own shows the program's name there.
    box.setWindowTitle(title.isEmpty() ? kProgramName : title);
    box.setText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    box.setIcon(qtIcon(icon));
    box.setTextFormat(Qt::PlainText);
    widenForLongestLine(box);
    const Answer onEscape = escapeAnswer(buttons);
    QHash<QAbstractButton*, Answer> answers;
    QPushButton* first = nullptr;
    for (const MessageButton& button : buttonsOf(buttons)) {
        QPushButton* b = box.addButton(QString::fromUtf8(button.text), button.role);
        answers.insert(b, button.answer);
        if (!first) first = b;
        if (button.answer == onEscape) box.setEscapeButton(b);
    }
    box.setDefaultButton(first);
    box.exec();
    return answers.value(box.clickedButton(), onEscape);
}

std::optional<QString> QtDesktop::input(const QString& prompt, const QString& title,
                                        const QString& defaultText) {
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(title);
    dialog.setLabelText(QString(prompt).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("Aceptar"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtDesktop::chooseFile(const platform::FileRequest& request, bool save) {
    QFileDialog dialog(dialogParent(), request.dialogTitle);
    // Qt's own dialog everywhere: the same filters and no extension added to a typed name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setProxyModel(new FilesInTheProgramsLocale(&dialog));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QString filters = qtNameFilters(request.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters.split(QStringLiteral(";;")));

    // A proposed name with its folder opens in that folder, before the initial one.
    QString folder = request.initDir;
    const QFileInfo proposed(request.fileName);
    if (!request.fileName.isEmpty() && proposed.isAbsolute()) folder = proposed.absolutePath();
    if (!folder.isEmpty() && QDir(folder).exists()) dialog.setDirectory(folder);
    if (!request.fileName.isEmpty()) dialog.selectFile(proposed.fileName());

    // Once shown, each heading of the list of files is whole in its column and
    // the dialog is as wide as its columns: "Última modificación" is longer than
    // the width Qt gives that column.
    QTimer::singleShot(0, &dialog, [&dialog] {
        auto* view = dialog.findChild<QTreeView*>();
        if (!view || !view->model()) return;
        QHeaderView* header = view->header();
        const int margins =
            4 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 1; c < header->count(); ++c) {
            const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
            const int needed = header->fontMetrics().horizontalAdvance(title) + margins;
            if (header->sectionSize(c) < needed) header->resizeSection(c, needed);
        }
        const int excess = header->length() - header->viewport()->width();
        if (excess > 0) dialog.resize(dialog.width() + excess, dialog.height());
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(chosen.first());
}

std::optional<QString> QtDesktop::chooseOpenFile(const platform::FileRequest& request) {
    return chooseFile(request, false);
}

std::optional<QString> QtDesktop::chooseSaveFile(const platform::FileRequest& request) {
    return chooseFile(request, true);
}

void QtDesktop::beep() {
    QApplication::beep();
}

void QtDesktop::clearClipboard() {
    QGuiApplication::clipboard()->clear();
}

void QtDesktop::setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

QString QtDesktop::clipboardText() {
    return QGuiApplication::clipboard()->text();
}

QList<QPair<QString, QString>> fileProperties(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {};
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    const auto when = [&spanish](const QDateTime& t) {
        return t.isValid() ? spanish.toString(t, QStringLiteral("d 'de' MMMM 'de' yyyy, HH:mm:ss"))
                           : QStringLiteral("-");
    };
    const QString size = spanish.toString(info.size()) + QStringLiteral(" bytes");
    return {
        {QStringLiteral("Nombre:"), info.fileName()},
        {QStringLiteral("Ubicación:"), QDir::toNativeSeparators(info.absolutePath())},
        {QStringLiteral("Tamaño:"), size},
        {QStringLiteral("Creado:"), when(info.birthTime())},
        {QStringLiteral("Modificado:"), when(info.lastModified())},
        {QStringLiteral("Último acceso:"), when(info.lastRead())},
    };
}

void QtDesktop::showProperties(const QString& path) {
    const auto rows = fileProperties(path);
    if (rows.isEmpty()) return;
    QDialog dialog(dialogParent());
    dialog.setObjectName(QStringLiteral("propiedades"));
    dialog.setWindowTitle(QStringLiteral("Propiedades de ") + QFileInfo(path).fileName());
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    for (const auto& [caption, value] : rows) {
        auto* label = new QLabel(value);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(caption, label);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}

void QtDesktop::repaint() {
    FormWindow::repaintDuringRun();
}

namespace {

// xdg-open's exit statuses when it opened nothing: no program for the file (or
// a tool it needs is missing), or the program it found failed.
constexpr int kNoOpener = 3;
constexpr int kOpenerFailed = 4;

// Tells `failed` once no long run repaints: its message must not run inside
// the run's handler.
void tellOutsideRuns(const platform::EditorFailed& failed, const platform::EditorFailure& why) {
    if (FormWindow::inRun()) {
        QTimer::singleShot(0, qApp, [failed, why] { tellOutsideRuns(failed, why); });
        return;
    }
    failed(why);
}

}  // namespace

bool QtDesktop::openTextEditor(const QString& path, platform::EditorFailed failed) {
    // Owned by nobody while it runs: in some desktops the opener waits for the
    // editor, which must outlive the program, and a QProcess kills its process
    // when deleted. It deletes itself when it ends.
    auto* opener = new QProcess;
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({path});
    // What it and the editor say goes where the program's own output goes, as
    // a pipe of ours would break under an editor that outlives the program.
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->start();
    if (!opener->waitForStarted()) {
        delete opener;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, failed](int code, QProcess::ExitStatus status) {
                         opener->deleteLater();
                         if (status == QProcess::NormalExit && code == 0) return;
                         if (!failed) return;
                         platform::EditorFailure why;
                         why.code = status == QProcess::NormalExit ? code : -1;
                         why.kind = why.code == kNoOpener ? platform::EditorFailure::NoEditor
                                    : why.code == kOpenerFailed
                                        ? platform::EditorFailure::EditorFailed
                                        : platform::EditorFailure::Other;
                         tellOutsideRuns(failed, why);
                     });
    return true;
}

}  // namespace mv::gui
