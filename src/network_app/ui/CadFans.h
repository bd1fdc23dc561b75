#pragma once
// The fan library and the fan graphs as the scheme window and the data
// window reach them, with the module's registry settings and the units of
// the calculation.

class QIcon;
class TRVForm;

// The graph of the fan in the selected branch: when the branch has a data
// row of type "В", the fan grid's row of that branch; a branch the data do
// not hold is refused by its number; nothing otherwise.
void ShowSelectedFanGraph();
// "Вентиляторы" of the directory menu: the library, read-only, modal.
void BrowseFanLibraryCommand();
// The data window's fan picker and fan graph.
void InstallFanHooks(TRVForm& form);
// An open graph of a fan of the network's fan grid drawn again from what
// the grid holds now (after a run or a change of the fan).
void RefreshFanGraph();
// The tool button's picture: a falling curve over two axes.
QIcon FanGraphIcon();
