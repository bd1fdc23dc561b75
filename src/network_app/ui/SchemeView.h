#pragma once
// Small view helpers of the scheme window's commands.

class TGCollFigure;

// Keeps the zoom and centres the view on the top-right corner of the
// figure's bounding box (the figure the commands have just selected). A
// scale of 0 or less is left alone.
void CentreViewOnFigure(TGCollFigure& doc, int index);
