#pragma once
// The procedure table of the longwall-face module "VentOzApp" and the holder
// through which the scheme window reaches it (its button "OZ" and the edit of
// one face branch). The module fills the holder when it is registered; an
// empty slot gives the "provider missing" value.

#include "AWideString.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" {
// 32 slots; 15 to 31 stay empty.
typedef struct TVentOzAppProcs {
    void (*Show)(void);                                                 /* 0 */
    void (*ClearLog)(void);                                             /* 1 */
    int32_t (*GetSelectedFace)(void);                                   /* 2 */
    void (*OpenFile)(void);                                             /* 3 */
    bool (*AskSave)(bool ask);                                          /* 4 */
    void (*SaveAs)(void);                                               /* 5 */
    void (*New)(void);                                                  /* 6 */
    void (*ShowSettings)(void);                                         /* 7 */
    bool (*ChooseShearerScheme)(void);                                  /* 8 */
    bool (*ChooseBoreholeLining)(int32_t* index);                       /* 9 */
    bool (*ChooseDrainageWorking)(int32_t* index);                      /* 10 */
    bool (*EditModal)(int32_t branch, AWideStr* data);                  /* 11 */
    int32_t (*LoadData)(const AWideChar* data);                         /* 12 */
    int32_t (*CalculateSelected)(void);                                 /* 13 */
    int32_t (*SaveData)(int32_t flag, AWideStr* data);                  /* 14 */
    void* Reserved[17];
} TVentOzAppProcs;
}

static_assert(sizeof(TVentOzAppProcs) == 32 * sizeof(void*), "32 slots");
static_assert(offsetof(TVentOzAppProcs, EditModal) == 11 * sizeof(void*));
static_assert(offsetof(TVentOzAppProcs, SaveData) == 14 * sizeof(void*));

extern TVentOzAppProcs VentOzAppHolder;
// Copies the table into the holder (null empties it).
void SetVentOzAppProcs(const TVentOzAppProcs* procs);

// Slot 0 through the holder; false when the module is not there.
bool VentOzApp1_Show();
// Slot 11 through the holder: the modal edit of one face branch with its
// .NGI text; true and the edited text when the edit ended with OK.
bool VentOzApp1_EditModal(int32_t branch, QString& data);
