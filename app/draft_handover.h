#pragma once
// The project transactions window has administrative documents drafted for it (abnormal
// inspection results) without knowing the drafts window: the drafts window registers an opener
// here, the caller asks for a draft and hears back the document's number when the window closes.
#include <QString>
#include <QStringList>
#include <functional>

namespace DraftHandover {

struct Request {
    // Empty: start a new draft; otherwise reopen the stored document of this number.
    QString documentNumber;
    // Local files appended to the draft's attachment rows; stored with the draft's next save.
    QStringList attachmentFiles;
};

struct Outcome {
    QString documentNumber; // empty: nothing was saved or opened
    bool sent = false;      // the document was sent while the drafts window was open
};

using Reply = std::function<void(const Outcome&)>;
using Opener = std::function<void(const Request&, Reply)>;

// Called once by the drafts window's own source.
void registerOpener(Opener open);
bool available();
// The opener now registered (a caller that replaces it can put it back).
Opener registeredOpener();
// Opens (or brings to the front) the drafts window for the request; `reply` runs when that
// window closes, with a number only when the document has one. False when no drafts window is
// built into the program.
bool open(const Request& request, Reply reply);

}
