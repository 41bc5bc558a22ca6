#pragma once

#include <QFont>

class QTextDocument;

// Fonts as a printed page uses them: outline glyphs without hinting, laid out as the page's
// resolution places them.
//
// They also keep the page's fonts apart from the screen's. The toolkit keeps one font engine
// for each family, style and pixel size, whatever the device it was made for: a font made for
// a printer of 1200 dots per inch would serve every font of that pixel size that the screen
// asks for afterwards, at the printer's size, and menus opened after a print drew their labels
// a dot high. What these settings add makes the page's fonts engines of their own.
namespace PrintFonts {

QFont forPage(QFont font);
// The text's default font and every run of it.
void forPage(QTextDocument &document);

} // namespace PrintFonts
