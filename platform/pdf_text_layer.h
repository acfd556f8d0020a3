#pragma once
// The text layer of the PDFs the printer writes. The PDF writer names each glyph by the lowest
// character that maps to it in the font. The CJK fonts draw a radical and its ideograph with one
// glyph, so "工" would copy out as the radical "⼯" and "车" as "⻋" (a search for "派工单" would
// miss), and their blank is the tab's glyph too. The character maps are rewritten so that every
// glyph reads as the character the page shows.
#include <QFont>
#include <QList>
#include <QString>

namespace pdftext {

// Rewrites the character maps (ToUnicode) of a PDF the printer wrote with these fonts. A map
// that grows moves the objects after it, and the cross-reference table follows; a file of
// another make keeps whatever cannot be rewritten in place.
void repairFile(const QString& file, const QList<QFont>& fonts);

}
