#pragma once
// Rules of the confirmation window that need no widget: the amounts of the funding shares and
// the check a sheet must pass before it is stored, the funding text and the values the printed
// document is filled with, the program's own sheet template, the name of the printed file and
// the reduced size of a confirmation photo.
#include "platform/docx_template.h"
#include "projects/confirmation/confirmation_store.h"
#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

namespace confirmation {

// Percentage shares take their part, to the cent, of what the fixed shares leave of the budget
// (which may be less than nothing while the user types); fixed shares keep their amounts.
void computeShares(qint64 budgetCents, QList<Share>& lines);
// The first refusal of the sheet as it would be stored (funder, a budget by the money rule,
// shares: no channel twice, every row with a channel, a percentage from 0 to 100 or an amount
// above 0, percentages adding up to 100 exactly, fixed amounts within the budget); empty when it
// may be stored. On the way it drops a last row left without a channel and amount, and sets the
// final amounts: each percentage share its part in cents, the last one taking what rounding
// left over, so the shares add up to the budget (sharesRefusal, as the store holds them).
// `budgetCents`: budgetCents() of the sheet's budget.
QString shareRefusal(const QString& funder, std::optional<qint64> budgetCents, QList<Share>& lines);

// "公共收益  出资比例 60% 计出资额 6000.00元；业主  出资额 4000.00元".
QString fundingText(const QList<Share>& lines);

struct SheetText {
    QString sheetNumber, funder, project, address, name, team, materials, labour, terms, budget, budgetInWords;
};
// The values of the sheet's placeholders, in the order they are replaced.
QList<docx::Value> documentValues(const SheetText& s, const QList<Share>& lines);
// The program's own confirmation sheet template (.docx) with every placeholder.
QByteArray sheetTemplate();

// The printed file's name from the text the user gave: one safe file name part, the
// extension ".docx" added (a name too long for a file loses its end, never the extension);
// empty when nothing of it is left.
QString outputFileName(const QString& typed);
// The name offered for the printed file: the funder, then the project's name. Too long for a
// file, the funder gives way first, then the end of the project's name.
QString offeredFileName(const QString& funder, const QString& projectName);

// The default agreement file read as lines, each followed by CR LF (UTF-8, else GBK).
QString agreementText(const QByteArray& file);

// A photo reduced for storing: landscape pictures fill a 14685-twip width, portrait and
// square ones an 11010-twip height, the other side in proportion (pixels at 15 twips each).
QSize reducedPhotoSize(const QSize& picture);

}
