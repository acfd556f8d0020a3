#pragma once
// Grid set-up of the follow-up and questionnaire windows: each column's header text
// followed by a number of blanks gives its initial width; a column without header is hidden.
// And the questionnaire both grids are filled from.
#include "platform/flexgrid.h"
#include "repair/followup/questionnaire_store.h"
#include <optional>

namespace followupgrid {

struct Header {
    const char* text;
    int blanks;                       // blanks after the header, each as wide as a digit
    int align = flexAlignLeftCenter;  // alignment of the data cells
};

// One fixed row and column, the header texts centred, widths from header plus blanks.
void setHeaders(FlexGrid* grid, const Header* headers, int count);

// The questionnaire as stored; a read that failed is told, and gives nothing.
std::optional<QList<questionnaire::Question>> readQuestionnaire();

}
