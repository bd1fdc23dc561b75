/*
 * Forwards calls through a by-value copy of the module's table, so later changes to the source
 * table need another SetVentOzAppProcs.
 */
#include "VentOzApp1.h"

TVentOzAppProcs VentOzAppHolder{};

void SetVentOzAppProcs(const TVentOzAppProcs* procs) {
    VentOzAppHolder = procs ? *procs : TVentOzAppProcs{};
}

bool VentOzApp1_Show() {
    if (!VentOzAppHolder.Show)
        return false;
    VentOzAppHolder.Show();
    return true;
}

bool VentOzApp1_EditModal(int32_t branch, QString& data) {
    if (!VentOzAppHolder.EditModal)
        return false;
    AWideStr text = QStringToAWide(data);
    const bool ok = VentOzAppHolder.EditModal(branch, &text);
    if (ok)
        data = AWideToQString(text);
    // Freed on both outcomes; a cancelled edit leaves data untouched.
    AWideStr_Free(text);
    return ok;
}
