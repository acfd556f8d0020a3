// Linked into every benchmark program: it runs inside folders of its own from before main() to
// after it (tests/support/private_folders.h), as the test programs do.
#include "support/private_folders.h"

namespace {
struct PrivateFoldersForTheProgram {
    PrivateFoldersForTheProgram() { PrivateFolders::enter(); }
    ~PrivateFoldersForTheProgram() { PrivateFolders::leave(); }
} privateFolders;
}
