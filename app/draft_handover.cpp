/*
 * Passes draft requests to one stored opener, replaced by each new registration.
 */
#include "app/draft_handover.h"

namespace DraftHandover {
namespace {
Opener& opener()
{
    // Built on first use, so static initialisers elsewhere may register.
    static Opener o;
    return o;
}
}

void registerOpener(Opener open) { opener() = std::move(open); }

bool available() { return bool(opener()); }

Opener registeredOpener() { return opener(); }

bool open(const Request& request, Reply reply)
{
    if (!opener())
        return false;
    opener()(request, std::move(reply));
    return true;
}

}
