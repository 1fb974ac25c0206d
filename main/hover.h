// The texts that explain a control in the status line while the mouse moves
// over it, as data in one place. Some controls choose their text by a value:
// the element of a control array, the current cell of `tabla`, `modoLista`, or
// a page counter; those choices are functions of the table, so that they hold
// for controls that are not on the window yet. Lines are joined by CR LF.
#pragma once

#include <QString>
#include <optional>

namespace mv::hover {

// The one text of a control that always shows the same ("Command5", "Frame6",
// "List21"...); "" for a name with no such text.
QString text(const QString& control);

// Texts chosen by a value; nullopt leaves the status line as it was.
std::optional<QString> Text4(int index);
std::optional<QString> Text8(int index);
std::optional<QString> Text10(int index);
std::optional<QString> List23(int index);
// By the current cell of the combination grid.
std::optional<QString> tabla(int row, int col);
QString Command4(int modoLista);
QString Command40(int modoLista);

// The paging lists "List10" (4 pages), "List12" (3) and "List20" (8): each move
// advances the shared counter, back to page 1 past the list's last page, and
// gives that page. "" for another name (the counter stays).
int pages(const QString& list);
QString nextPage(const QString& list, int& paginaAyuda);

// The help window's own texts, by control: "Command2", "Command3", "List1", "Text1".
QString ayuda(const QString& control);

}  // namespace mv::hover
