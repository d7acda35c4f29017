// A save folder whose files must outlive the program. On a desktop or a phone
// the disk keeps them once written and flushed, so this does nothing. In the
// browser the folder is a memory file system mounted over the page's
// IndexedDB store: after each change the page copies the folder there in one
// IndexedDB transaction (the page's persistSaveFolder), so a reload finds
// either the folder as it was before the change or as it is after it, never a
// mix. Changes made while a copy is under way are copied right after it.
#pragma once

namespace engine {

// Hands the save folder's current files to the lasting store, when there is
// one. Call it after every finished change of the folder (a write renamed in
// place, a damaged file set aside, leftovers removed).
void persistSaveFolder();

}  // namespace engine
