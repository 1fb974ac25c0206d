/*
 * Holds every status-line explanation as a static table of entries keyed by control name and a
 * case label, and answers lookups from it. build turns a table into a hash from (control, case) to
 * the entry's lines joined by CR LF. texts() builds the main table's hash once, on first use, and
 * pick, text and nextPage all read it. The per-control functions map a value (array index, grid
 * cell, list mode, page counter) to one case label, so the choice lives in code while the words
 * live in the table. The help window's texts sit in a second table with its own hash inside ayuda,
 * so "Command2", "Command3" and "Text1" can carry different texts in the two windows.
 */
#include "main/hover.h"

#include <QHash>
#include <array>

namespace mv::hover {

namespace {

// One text: the control, the case that chooses it ("" when it always shows), and
// its lines. Pieces of a line stand as adjacent literals.
struct Entry {
    // Name of the control as callers pass it; it becomes part of the hash key, so it is matched
    // exactly, letter case included.
    const char* control;
    // The case label that a lookup function passes to pick, such as "13+", "col0" or "page3". An
    // empty label marks the text that text() or ayuda() finds by the control alone, since both
    // look up with an empty case.
    const char* when;
    // Up to six lines. Aggregate initialisation sets every place an entry does not name to null,
    // and joined stops at the first null, so the table never needs to spell out the unused places.
    std::array<const char*, 6> lines;  // unused places stay null
};

// clang-format off
const Entry kTexts[] = {
    {"Frame6", "", {"    Programa cuyo objetivo es obtener un desarrollo que cumpla todas nuestras condiciones", " y que lo podamos distribuir bien en archivo -AD243- o bien impreso en boletos de apuestas.", "  Se trabaja con el ratón pulsando en la casilla que se desee accionar. "}},
    {"Command1", "", {"  Genera el desarrollo final, aplicando límites generales, grupos y col. base", "  Además genera el arch. <<mvc.QUB>> de grupos, condicionado por límites de la -base- y de -grupos-.", "  Obtiene un <<arch. final>>, que es el Arch. de Grupos condicionado por  -Col. Base-.", "  La ejecución es automática, generando la parte que se haya modificado, -BASE-, -Grupos- o -Col. Base-."}},
    {"Label54", "", {" Proceso General: Introducir: Nº Jornada, signos en BASE (ejecutar), testear con (Apu. Límites GRUPOS)", " elegir límites de la BASE, Intrd. signos GRUPO 1º, testear, Intrd. Límites, asi en los demás Grupos.", " Introd. signos C.B. 1ª, testear con (Apu. Límites Ac.Indp), poner límites, asi en los demás Col. Bases.", " Testear, modificar y (ejecutar), después aplicar Rupturas, Seguidos o Reduciones."}},
    {"tabla", "col2", {"Columna General, Columna BASE, columna MODELO, de donde parten todos los desarrollos, de ahi su importancia. Se introducen los signos, pinchando y en cada campo con los signos:4=1X2, 5=1X, 6=X2, 8=12, 1=1, X/x/3=X, 2=2 "}},
    {"tabla", "col3+", {"SIGNOS DE LOS GRUPOS, para condicionar, se eligen los encuentros que se deseen en la misma columna, para ello se pincha el campo del grupo y se pulsa <<SPACE>> (Espaciador."}},
    {"tabla", "col1row16", {"  Grupos: Tres Dígitos que indican: V-X-2- nº de V,X y 2 acertadas del escrutinio -E-", " Ac.independientes, un dígito que indica el nº de aciertos de cada Col. Base, segun la col. -E-.", " Al hacer -click- en estas casillas, borra los limites respectivos", " No dejar columnas intercaladas vacias, en los Grupos o en las Col. Bases."}},
    {"tabla", "col1row0", {"  Base: signos: V,X y 2 que tiene la col. respectiva. ej: B 6 5  => 11 variantes, 6 equis y 5 doses.", " Ac. independientes:  número de aciertos posibles en cada col. de Ac. indpndtes."}},
    {"tabla", "col0", {"  Escribir los nombres de cada Equipo de futbol en cada encuentro, Ej: Zarag-Celta. ", " O bien de forma automática en el menú <<Nueva Jornada>>, siguiendo las instrucciones "}},
    {"tablac", "", {" Columnas de Aciertos Independientes, se aventura a que en -n- signos introducidos, se aciertan -m- signos. Se introducen con los signos: 4=1X2, 5=1X, 6=X2, 8=12, 1=1, X/x/3=X, 2=2. Igualmente se borran con el <<SPACE>> ó <---(BackSpace)"}},
    {"tab15", "", {" Columna -E- a ESCRUTAR: Introducir signos: 1º hacer -CLICK- en la 1ª casilla,1=1, X/x/3=X, 2=2.", " Desplazarse pinchando con el RATON ó con el TABULADOR, «TAB». ", " Cuando el cursor se encuentra en la casilla negra, pulsando <<SPACE>> genera una columna E nueva", " Las seis casillas bajo LA -E-, indican: ACIERTOS co arreglo a la CG, RUPTURAS, SUMAS, VARIANTES,-X- y -Doses-, SEGUIDOS."}},
    {"tbla1", "", {"  Los valores debajo de la col. -E- a escrutar, dan: Nº Aciertos, Nº Rupturas, SUMA de -E-, Nº Variantes(X/2)," " Equis", " Dóses y Nº Seguidos X y 2. Los signos en -E- se introducen manualmente o automáticamente al pulsar en la casilla negra." "  Al elegir un archivo si postyeriormente se pulsa -SPACE-, se obtienen escrutinios automáticos dentro de la quiniela modelo, si se pulsa otra letra, los escrutinios son libres."}},
    {"tbla2", "", {" Al pinchar en alguna de estas filas se borra su contenido" "  R-13. Entre parentesis indica el tipo de R-13 elegido.  Apuestas obtenidas y apuestas del arch. a reducir." "  Al pulsar sobre cualquiera de estas casillas, se limpia la casilla pulsada."}},
    {"tabla3", "", {"  Premios obtenidos según el escrutinio -E- y Beneficio obtenido acumulado, pasando de 21 escrutino, se pone a cero. " "Valores en función de los premios introducidos en el menú <<Configuración>>  " " Al hacer -Click- en esta tabla, se pone a cero el contador de beneficios.", " Historial de las últimas modificaciones de archivos realizadas.C=arch. condicionado ó Grupos, F=Arch. Condicionado + Col. Bases(Final), R=Rupturas, Z=Redución Salvaje, D=Seguidos, U=Unión/Sumas.   Las Letras van de dos en dos  la 1ª indica el arch. al que se aplica y la 2ª la aplicación realizada. Ej.: CF Aplican Col. Base sobre Grupos, DR Aplica Rupturas a Seguidos, RZ Aplica Redución a Rupturas."}},
    {"Text4", "13+", {"  Límites de las Col. base ó Ac. Independientes, los límites son el nº de posibles signos acertados.", " Ej:013 => acepta las series que en esta Col. tenga cero, uno o tres aciertos.", " Solo procesa los límites que haya. Pueden ser: 0 1 2 3 4 5 6 7 8 9 a b c d e, admite 7 dígitos como máximo.", " Pueden estar seguidos o salteados(alternos). el -0- es un límite válido."}},
    {"Text4", "<13", {"    Límites de -Variantes-, -Equis-, -Dóses- y  de la BASE y Grupos, seguidos o salteados.", "  Desplazarse con raton ó tabulador. Introducir límites entre:0 1 2 3 4 5 6 7 8 9 a b c d e, minúsculas.", "  introducirlos en las columnas a condicionar, en las -v-,-x-y -2-. ej:01,79b, maximo 7 digitos", "límites en blanco, vacios, no se procesan, el -0-(cero) es un límite válido."}},
    {"Text8", "<=4", {" Casillas de resultados:", "  DT=Apuestas del Des. Total sin condiciones de ningún tipo, Puro", "  DC=Apuestas del Des. Condicionado solo por la Col.BASE y Grupos -mvc-,", "  DF=Apuestas del Des. Final, inicialmente son las apuestas del -DC + C.B.-  Después da las apuestas de cada cálculo.", "   -Ant.= Apuestas del cálculo Anterior."}},
    {"Text8", "33", {"  El código de rupturas se borra pulsando sobre la palabra -código-(no sobre la casilla) y se", " añaden las rupturas manualmente o seleccionando (marcando) la ruptura deseada con el raton,", " hasta un máximo de 6, se eligen sobre la lista que corresponda."}},
    {"Text8", "34", {"  El código de redución se borra pulsando sobre la palabra -código-(no sobre la casilla) y se", "  añaden los dígitos manualmente hasta un máximo de 7, como se ha dicho anteriormente.", " Idénticos: Elegir entre:<<edcba987654321>> ej:edc tendrá hasta 11 signos idénticos; ed:hasta 12 signos"}},
    {"Text8", "41", {"  Da el nº de boletos simples, el precio en Euros y Pts."}},
    {"Text10", "1+", {"    Resultado de aplicar las reduciones de tipo <<salvaje>> o las de tipo <<identicos>>", "  Atención al código aplicado, comprobar que es el que se desea aplicar. ", "  Se borra pulsando sobre las letras <<Código>>."}},
    {"Text10", "0", {"  ", "  Combinacion que existe en memoria, cargada y Carpeta donde se encuentra."}},
    {"Text1", "", {"   Pulsando la casilla negra, cambia la columna -E- a escrutar, aleatoria entre los signos de la -BASE-." "   Con el cursor en la casilla negra, al pulsar -SPACE-, genera automáticamente una col. -E- y" "   el escrutinio del último archivo seleccionado, realizando Estudios de Comportamiento del archivo. ", "   Si se pulsa otra tecla diferente, genera una -E- aleatoria, libre y el escrutinio correspondiente." "   Al marcar un archivo para escrutar, queda el cursor en esta casilla, para permitir generar -E- y sus escrutinios automáticamente al pulsar: SPACE u otra tecla."}},
    {"Text11", "", {"   Al pulsar, se borra la jornada para escribir otra.", "   Escribir la jornada deseada. Si esta actualizado al pulsar <<Nueva Jornada>> apareceran los equipos ", "   correspondientes en otro caso se introduciran manualmente."}},
    {"Text16", "", {"  Pone a -01- la Deriva"}},
    {"Text19", "", {" Pone a -01- las transposiciones de desarrollos."}},
    {"Text21", "", {"  Campo para trabajar solo en un sector del desarrollo a elegir.", " Puede INTRODUCIR el comienzo y final del sector, separados por el signo: -/- Ej: 1234/3000,  123456/129000", " Si no se intruce valor alguno se entiende que es desarrollo entero.", " Si falta el 1º, comienza en el -1-. Si falta el 2º, termina en el final del desarrollo."}},
    {"Label17", "", {"  Al hacer -CLICK-, suma 11, el valor de deriva del próximo desarrollo con relación al anterior.", "  Pulsando sobre el campo se pone a -01-"}},
    {"Label18", "", {" Al pulsar en **Repet.**, se suma uno, pasando de 99 vuelve a 1.  99+1==>1.", "  Pulsando sobre el campo se pone a -01-"}},
    {"Label38", "", {"   Sistema de selección y exclusión, Ac. Independientes, Col. Base. Permite elegir los signos que se deseen en cada columna y exigir que solo se den -n- signos de la misma, donde a -n- lo denominamos limites.", " Estos limites puden ser uno o varios, seguidos o salteados. Ej: 01, 13, 13, 15, etc.. "}},
    {"Label1", "", {"  Al hacer -Click-, añade el escrutinio -E- al archivo de quinielas -Fquinielas??.dat-.    Da el nº de quinielas anteriores en el último campo de Resultados: Ant:.   Se puede obtener una estadistica de las quinielas acumuladas con el menú <<Combinatotia-Estadística>>"}},
    {"Label11", "", {"  Borra los signos de las Columnas de Grupos."}},
    {"Label14", "", {"  Borra los límites de la Col. General ó Base(Primera Columna)."}},
    {"Label20", "", {"    Borra todos los signos y ímites de   las Columnas"}},
    {"Label28", "", {"    Al hacer -Click- aquí, Borra los límites de las Columnas de Grupos"}},
    {"Label40", "", {"    Borra los signos de las Columnas Base, las 6 últimas"}},
    {"Label43", "", {"  Al hacer -Click- aquí,Borra los signos de las columnas de Grupos"}},
    {"Label68", "", {"  Al hacer -Click- aquí, Borra listas, datos y código de Seguidos."}},
    {"List11", "", {"  Al pulsar sobre una fila, permite elegir el nivel en que se desarrollará el proceso", "  También permite elegir el código manualmente."}},
    {"List21", "", {"   Genera el Escrutinio del archivo elegido.  Proceso: ", "   Haga -Click- en la lista E1 ó E2, donde desee presentar el escrutinio, si no, se presentará en la última elegida.", " Después elija el archivo o desarrollo a escrutar de la lista azul y a continuación obtendrá el escrutinio deseado.", " Esto permite comparar el escrutinio de dos desarrollos para obtener nuestras conclusiones."}},
    {"List23", "1+", {"   Lísta las apuestas rechazadas por cada Col. de Ac. Independientes C1, C2, C3, C4, C5", "  A la derecha da las apuestas Rechazadas Total por Ac. Independientes", " Y las rechazadas total: Col.General + Grupos + Ac. Indpndtes."}},
    {"List23", "0", {"   Lísta las apuestas rechazadas por cada Grupo G1, G2, G3", " a la derecha da las apuestas rechazadas por la Col. General o Base. ", " Las apuestas rechazadas total por grupos "}},
    {"List10", "page1", {"    Genera archivos reducidos aplicando Redución Salvaje o Idénticos", " Pulsando <<Código>>, en rosa,  se borra el codigo, Introducion: Manual ó elegir lista de dcha.", " Si no se introduce, se genera un archivo con arreglo a un código por defecto.", " Proceso: Pulse el archivo sobre el que va aplicar la redución y automaticamente se creara."}},
    {"List10", "page2", {"   Redución Salvaje: Ej: 040084, divide en sectores de 40 apuestas, elige 08 apuestas por cada sector,", " saltando 3 apuestas entre apuestas elegidas..", "        Pulsando el boton derecho del raton desfila la información de la lista"}},
    {"List10", "page3", {"  Idénticos: desarrollos cuyas apuestas entre si solo tienen los signos idénticos permitidos", " Los signos son idénticos, cuando en la misma posición los signos son iguales.", " Ej: cde, (12 13 14), todas las apuestas del desarrollo que tengan 12,13 ó 14 signos idénticos", " con cualquier otra se elimina. "}},
    {"List10", "page4", {"  La lista de la derecha, da las apuestas que tienen -n- signos idénticos a otras del desarrollo en curso."}},
    {"List12", "page1", {"   Lísta las apuestas con signos Seguidos para 1, X y 2.", "  Seguidos, aplica el código (se eligen las apuestas que lo cumplan, para 1, X ó 2)", "   Aunque se generen varios archivos de seguidos solo queda el último, igual para las demás aplicaciones.", " Proceso: elige archivo, después la Lista, con código introducido, pulsar en <<Seguidos>>, y creara el archivo."}},
    {"List12", "page2", {"   Pulsando sobre **Código**, en rosa,  se borra el código.", "  Introducir manualmente, el nº de Seguidos para **1 / X / 2**, al menos en uno para obtener el", "desarrollo **Seguidos**, donde se han elegido las apuestas que cumplan el código.", "   Seguidos**, archivo de seguidos existente, al pulsar se comprueba su existencia en cualquier -Lista-"}},
    {"List12", "page3", {"  Se pueden elegir hasta 7 números de seguidos por código, no pueden ser mayores de 9.", " Es decir, no puede haber 10, 11, 12... signos iguales seguidos.", "  Debido a diferentes criterios de selección, se producen diferencias entre el nº de seguidos en las", " listas y al obtener el arch. de Seguidos. Depende si se admiten series iguales de seguidos repetidas."}},
    {"List20", "page1", {"  -*- Indica que existe el archivo.", " Pulse el archivo deseado y obtendra el escrutinio con arreglo a la columna -E-.", " Una vez obtenido el primer escrutinio y con el cursor en la casilla negra,", " Se pueden realizar Estudios de Comportamiento del desarrollo deseado, Escrutinios Automáticos."}},
    {"List20", "page2", {"  Simulador y Estudio de Comportamiento:(escrutinios automáticos), cursor en casilla negra:", " Pulse -SPACE- obtendrá una col. -E- entre los signos de la combinación y el escrutinio correspondiente.", "  Otra tecla, obtendrá una col. -E- libre y el escrutinio correspondiente.", "  El estudio de Comportamiento se realiza automáticamente y por impresora, una vez seleccionado el archivo en la lista de escrutinio y eligiendo la opción correspondiente en el menú de <<Imprimir>>. "}},
    {"List20", "page3", {"  Ctrl+s => SBA, Simulador de Beneficios Automatico. Obtiene 20 escrutiunios Automáticos, con signos de la combinación. ", "   Ctrl+d => SBA, Simulador de Beneficios Automatico, 20 escrutinios automáticos, con todos los signos libres.", "   Ctrl+p   Imprime el SBA con signos dentro de la combinación.", "   Ctrl+o  Imprime el SBA con signos libres.", "   Previamente se debe elegir un archivo a escrutar en la lista de archivos del escrutiunio, ene esta. haciendo -Click- en el."}},
    {"List20", "page4", {"  Si después de cada escrutinio pulsa en **Acum. Escrut.**, acumula los escrutinios para imprimirlos", " en una lista posteriormente con la **Orden de Imprimir** del menu <<Impresion>>."}},
    {"List20", "page5", {"  En cada Escrutinio Automático, también cambian los valores por columna, informando, de límites cumplidos."}},
    {"List20", "page6", {"  Lista de premios obtenidos, lugar de cada premio. Con el escrutinio realizado, en el menu de impresion", " **Lista de Premios**, obtiene esta lista.", " Igualmente genera el archivo -lpremiosmv.ltt-, que visualiza la frecuencia de premios en el desarrollo. "}},
    {"List20", "page7", {"  Obtener el escrutinio: ", " Siempre que exista el archivo a escrutar, lo indica el -*-.", " Pulse o pase con el cursor por la la lista donde desea presentar el escrutinio.", "  Después pulse el archivo existente que desea escrutar en la lista azul."}},
    {"List20", "page8", {"  Reducion al 13: pulse <<Red.13>>, después marque los encuentros a Reducir en Col. General", "  Tipos de redución al 13:  4 triples, 7 dobles ó 3 dobles + 3 triples (en este orden, en esta última)", "  Después marque el -*- del archivo <<Puro>>, y obtendrá: El Puro Reducido al 13 y el Arch. R-13", "  El Arch. Reducido R-13 obtenido se puede manipular como cualquier otro. Después se debe <<Ejecutar>> de nuevo la  ", " combinación para obtener el nuevo Des. Condicionado, siempre que haya Grupos, en otro caso no hace falta.  ", " Solo quedan marcados los encuentros de la última Redución!! "}},
    {"Command2", "", {" Método convencional. Tipos de Redución-13:  4 TRIPLES,     3 DOBLES + 3 TRIPLES    ó     7 DOBLES ", " <<RED.13>> Permite Borrar las marcas de partidos o bien marcar los Encuentros a Reducir.", " Proceso: Pulse <<RED.13>>, Marque los partidos a reducir, en Col. General, después pulse el -*- del Archivo Puro", " en la tabla del Escrutinio.              Borrar marcas: Pulse también <<RED.13>>", " Obtenido el Red-13, se modifica el arch. Puro.    Con <<Ejecutar>> se generan nuevamente los arch. originales.", " Si se repite el proceso en partidos no Condicionados ni Reducidos, se obtendrá un desarrollo con Redución al 12."}},
    {"Command10", "", {" Obtiene las apuestas que cumplen la redución establecida ***Reducion Salvaje***", " Primero introducir el código de la redución: ej: 0030064,0020053, etc...por defecto es 0040084 ", "  Ej:0040084, sector de 0040, elige 08 saltando 3 cada apuesta elegida. Los 4 primeros dígitos ", "  son el sector de apuestas, el 5ª y 6º dígito son las apuestas elegidas y el último ", "  el salto entre apuesta y apuesta seleccionadas. Permite obtenet también DERIVA DE DESARROLLOS en Red. Salvaje."}},
    {"Command3", "", {"  Permite seleccionar aquellas series que cumplan con el código de identidad introducido", "  Valores posibles del código: 0123456789abcdef que equivalen a:0123456789 10 11 12 13 14 15", "  Elimina todas las series que tengan -n- signos idénticos entre las del desarrollo aplicado", " Si -n- esta entre las letras del código. ej: cde, Elimina las series con 12, 13,14, signos idénticos.", "  El proceso puede ser muy largo!!!     Permite obtener también la DERIVA DE DESARROLLOS por idéntidad"}},
    {"Command62", "", {"  Abre la ventana de Seguidos, obteniendo lístas de las series con signos seguidos", "   Permite obtener un des. de Seguidos donde se han elegido las apuestas con -n- signos seguidos", "  Permite comparar los seguidos de un archivo con los de otro, a elegir"}},
    {"Command9", "", {"    Ventana de Rupturas: Obtiene una lista de apuestas/Ruptura del desarrollo elegido.", "  Obtiene un archivo independiente de apuestas que cumplen con las Rupturas Elegidas", "   Seleccionar las Rupturas viendo las listas. Introducirlas en el cuadro rojo.", "  Máximo 6 Rupturas entre:0123456789abcde. Ej: 568abd, 469bc,6789ab,78,6a, etc....", "   Se eligen marcando las Apuestas/Rupturas en las listas"}},
    {"Command5", "", {"   Al hacer -click- aquí, la impresora saltará -n- líneas en blanco", " Salta el nº de líneas acumuladas antes de imprimir el próximo documento.", " Después de cada impresión, el valor se pone a cero, también se pone a cero al pasar de 60 y al ejecutar la combinación.", " Se debe ejecutar antes de realizar el estudio deseado, para que imprima a partir del renglón deseado."}},
    {"Command68", "", {"   Ventana de visualizacion de archivos y generación del archivo -AD243-", " Permite visualizar y desplazarse por el desarrollo elegido y por el AD243", "   -AD243-, necesario para convalidar el des. por la O.N.L.A.E.", "              Pulsar el (X) para cerrar la ventana."}},
    {"Command8", "", {"      Borra los límites de las Columnas Base y indica la SUMA de la quiniela a escrutar"}},
    {"Command6", "", {"  Visiona las apuestas para cada límite de Variantes(X/2), X ó Dóses de cada Grupo", "   Solo válido para el archivo condicionado, ya que este es el que las genera o modifica.", "   El resto de archivos es para observar las variaciones de apuestas con cada límite."}},
    {"Command33", "", {"    Visiona las apuestas por cada límite posible de cada columna base.", "  Se pueden introducir (elegir) hasta 7 límites, seguidos o salteados. Al ejecutar,", "  se reduce el des. de acuerdo con los límites elegidos.", "                   Se cierra la ventana volviendo a presionar el mismo comando <<Apu. Límites C.B.>>."}},
    {"Command32", "", {"  Lista las apuestas por limite de las col. base del Des. Elegido.", "  Permite comparar las apuestas por límite de dos desarrollos", "  Proceso: elige el Des. haciendo -click- en el mismo, después pulsa <<Lista>> izq. o dcha.", "  esta opción se aplica al Des. de Grupos antes de elegir los limites de las Col. Base. "}},
    {"Command51", "", {"   Lísta las apuestas por límite de las Col. Base., del des. elegido.", "  Permite comparar los resultados de apuestas por límite entre dos desarrollos", "  Proceso: Elige el des. haciendo -click- en el mísmo, después pulsa la <<Lista>> izq. o dcha.", "  Debe aplicar al Des. de Grupos antes de elegir los límites de las Col. Base "}},
    {"Command72", "", {"    Ventana de porcentajes: Lísta los porcentajes de cada signo del desarrollo elegido", "  Permite comparar los resultados de dos desarrollos elegidos", "  Proceso: Elige el Des. haciendo -Click- en el mismo, después pulsa la <<Lista>> izq. o dcha.", "  Volver a pulsar para cerrar la ventana"}},
    {"Command4", "modoLista2", {" Lísta los porcentajes de signos de cada desarrollo, pudiendo comparar los de dos desarrollos"}},
    {"Command4", "otherwise", {" Lísta el nº de apuestas que existen para cada número de signos V, X ó dóses, del desarrollo elegido"}},
    {"Command40", "modoLista2", {" Lísta los porcentajes de cada desarrollo pudiendo comparar los de dos desarrollos.", "  Proceso: Elegir el desarrollo, pulsando sobre el mísmo, después pulsa en <<Lista> izq. ó dcha."}},
    {"Command40", "otherwise", {"   Lísta el nº de apuestas que tienen -n- signos (V- X- 2)", "   Proceso: Elegir el desarrollo, pulsando sobre el mísmo, después pulsa en <<Lista> izq. ó dcha."}},
};

// Texts of the help window, kept apart from kTexts. Three names here also appear in kTexts, and
// one hash over both tables would let the later entry replace the earlier one. Every case here is
// empty, and only ayuda reads this table.
const Entry kAyudaTexts[] = {
    {"Command2", "", {" Permite imprimir el texto seleccionado de la lista. Solo el seleccionado. "}},
    {"Command3", "", {" Al Hacer -Click- aquí, se presenta en pantalla el INDICE de la Ayuda. Dando gran agilidad a la busqueda de datos.", " Después de elegir en el INDICE, con -SPACE-, vuelve nuevamente al INDICE"}},
    {"List1", "", {" Al pulsar sobre cualquier opción del INDICE, esta se presentará en pantalla", " Permite selccionar el texto deseado en la lista e imprimirlo."}},
    {"Text1", "", {" Permite introducir un TEXTO. Con ENTER lo buscará en la lista.", "  Presentará las simulitudes encontradas, dando el nº de línea donde se encuentra."}},
};
// clang-format on

QString joined(const Entry& e) {
    QString s;
    // The loop stops at the sixth place or at the first null place, whichever comes first. For
    // example, an entry with three lines reads places 0 to 2 and stops at the null in place 3.
    for (std::size_t i = 0; i < e.lines.size() && e.lines[i]; ++i) {
        // The separator goes before every line but the first. Three lines give "a\r\nb\r\nc" with
        // no CR LF at the end, and a single line comes back unchanged.
        if (i > 0) s += QStringLiteral("\r\n");
        // The lines are decoded as UTF-8 so the accented letters in the literals come through.
        // Names and cases use Latin-1 because, in these tables, they are plain ASCII.
        s += QString::fromUtf8(e.lines[i]);
    }
    // An entry whose first place is null yields an empty string.
    return s;
}

using Key = QPair<QString, QString>;

// The array is taken by reference, so N (the number of entries) is deduced from the table itself
// and the loop covers the whole table without a separate count.
template <std::size_t N>
QHash<Key, QString> build(const Entry (&entries)[N]) {
    QHash<Key, QString> h;
    // QHash::insert replaces the value of an existing key. If two entries shared both control and
    // case, the later one in the table would win.
    for (const Entry& e : entries)
        h.insert({QString::fromLatin1(e.control), QString::fromLatin1(e.when)}, joined(e));
    return h;
}

// The main table's hash, shared by pick, text and nextPage.
const QHash<Key, QString>& texts() {
    // A function-local static is initialised once, on the first call, and C++11 makes that
    // initialisation thread-safe. Later calls return the same hash without rebuilding it.
    static const QHash<Key, QString> h = build(kTexts);
    return h;
}

// Looks up one (control, case) pair in the main hash. A pair not in the table gives an empty
// QString, the default value of QHash::value.
QString pick(const char* control, const char* when) {
    return texts().value({QString::fromLatin1(control), QString::fromLatin1(when)});
}

}  // namespace

QString text(const QString& control) {
    // QString() equals the empty string that build made from "", so this finds exactly the entries
    // whose case is empty. A control that chooses its text by value, such as "Text4" or "tabla",
    // has no such entry and gives "".
    return texts().value({control, QString()});
}

std::optional<QString> Text4(int index) {
    // Every index gets a text. Indices from 13 up take "13+", and everything below, 0 and
    // negatives included, takes "<13". For example, 12 gives "<13" and 13 gives "13+".
    return pick("Text4", index >= 13 ? "13+" : "<13");
}

std::optional<QString> Text8(int index) {
    // Only indices up to 4 and the single indices 33, 34 and 41 have a text; anything else, such
    // as 5 or 35, ends in nullopt. This first test has no lower bound, so negative indices also
    // take the "<=4" text.
    if (index <= 4) return pick("Text8", "<=4");
    if (index == 33) return pick("Text8", "33");
    if (index == 34) return pick("Text8", "34");
    if (index == 41) return pick("Text8", "41");
    // Returning nullopt tells the caller to leave the status line as it was, rather than blanking
    // it.
    return std::nullopt;
}

std::optional<QString> Text10(int index) {
    // The split is at 1: index 0 and negatives take "0", and every positive index takes "1+".
    return pick("Text10", index >= 1 ? "1+" : "0");
}

std::optional<QString> List23(int index) {
    // The same split as Text10: index 0 takes "0", and each index from 1 up shares the "1+" text.
    return pick("List23", index >= 1 ? "1+" : "0");
}

// The column decides first, and the row matters only in column 1. For example, (5, 3) gives
// "col3+", (16, 1) gives "col1row16", and (5, 1) gives nullopt.
std::optional<QString> tabla(int row, int col) {
    if (col == 0) return pick("tabla", "col0");
    if (col == 2) return pick("tabla", "col2");
    // With columns 0 and 2 already handled, this catches every column to the right, which leaves
    // column 1 as the only one reaching the row checks.
    if (col >= 3) return pick("tabla", "col3+");
    if (col == 1 && row == 16) return pick("tabla", "col1row16");
    if (col == 1 && row == 0) return pick("tabla", "col1row0");
    // Reached by column 1 with any row other than 0 or 16, and by any negative column, since it
    // passes none of the tests above.
    return std::nullopt;
}

QString Command4(int modoLista) {
    // Only modoLista 2 picks the "modoLista2" text; any other value, 0 and 1 included, picks
    // "otherwise".
    return pick("Command4", modoLista == 2 ? "modoLista2" : "otherwise");
}

QString Command40(int modoLista) {
    // Same rule as Command4: only 2 selects the "modoLista2" text.
    return pick("Command40", modoLista == 2 ? "modoLista2" : "otherwise");
}

// These counts match the page1 to pageN entries of the same controls in kTexts. A page added to
// the table needs its count raised here, or nextPage never reaches it.
int pages(const QString& list) {
    if (list == QLatin1String("List10")) return 4;
    if (list == QLatin1String("List12")) return 3;
    if (list == QLatin1String("List20")) return 8;
    // Any other name, including controls that have a single fixed text, gives 0, which nextPage
    // reads as "not a paging list".
    return 0;
}

// paginaAyuda is the caller's counter, shared by all three lists. It is advanced before the read,
// so the first move from 0 shows page 1.
QString nextPage(const QString& list, int& paginaAyuda) {
    const int n = pages(list);
    // An unknown list returns before the increment, which leaves the shared counter untouched.
    if (n == 0) return QString();
    ++paginaAyuda;
    // Wraps past the list's last page and resets any counter below 1. For example, List10 at 4
    // becomes 5 and then 1. After List20 left the counter at 7, a move over List12 (3 pages) gives
    // 8 and then 1. A counter of -3 becomes -2 and then 1.
    if (paginaAyuda > n || paginaAyuda < 1) paginaAyuda = 1;
    // Builds the case label from the counter, so 3 gives "page3", matching the labels in kTexts.
    return texts().value({list, QStringLiteral("page%1").arg(paginaAyuda)});
}

QString ayuda(const QString& control) {
    // The help window's own hash, built from kAyudaTexts once, on the first call, with the same
    // one-time static initialisation as texts().
    static const QHash<Key, QString> h = build(kAyudaTexts);
    // Looks up with an empty case, as text() does. A control other than the four in kAyudaTexts
    // gives "".
    return h.value({control, QString()});
}

}  // namespace mv::hover
