#pragma once

#include "platform/services/StandInLog.h"

#include "platform/foundation/WeakPtrFactory.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zx {

class MailComposer;

enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class MailComposeDelegate {
public:
    virtual ~MailComposeDelegate() = default;
    // On the main thread once the message has been handed on (or could not be).
    virtual void mailComposeControllerDidFinish(
        MailComposer&, MailComposeResult result, const std::optional<std::string>& error)
        = 0;
};

// A mail message composed by the program and handed to the desktop's mail
// program as a mailto: link, where the user edits and sends it. The program
// cannot know whether it was sent: a message handed on reports Saved (a draft
// in the mail program). HTML is turned into plain text, and attachments,
// which a mailto: link cannot carry, are kept here but not handed on: the
// whole message goes into a draft file (saveDraftIn) that mail programs open.
// A body too long for a link the desktop takes is cut to fit, ending in the
// shortened note.
class MailComposer {
public:
    struct Attachment {
        std::vector<std::uint8_t> data;
        std::string mimeType;
        std::string fileName;
    };

    MailComposer() = default;
    MailComposer(const MailComposer&) = delete;
    MailComposer& operator=(const MailComposer&) = delete;

    // Whether the desktop has a program that takes mailto: links.
    static bool canSendMail();

    void setToRecipients(std::vector<std::string> recipients);
    void setCcRecipients(std::vector<std::string> recipients);
    void setBccRecipients(std::vector<std::string> recipients);
    void setSubject(std::string subject);
    void setMessageBody(std::string body, bool isHTML);
    // A file name without the extension of its type gets it ("image/png": ".png").
    void addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType, std::string fileName);
    // What ends a body cut to fit the link (by default an ellipsis on a line of its own).
    void setShortenedNote(std::string note);

    MailComposeDelegate* mailComposeDelegate() const { return m_delegate; }
    void setMailComposeDelegate(MailComposeDelegate* delegate) { m_delegate = delegate; }

    const std::string& subject() const { return m_subject; }
    const std::string& messageBody() const { return m_body; }
    bool isHTML() const { return m_isHTML; }
    const std::vector<Attachment>& attachments() const { return m_attachments; }
    const StandInLog& log() const { return m_log; }

    // The link handed to the desktop: never longer than URLLauncher takes.
    std::string mailtoURL() const;
    // Whether the link carries only the start of the body.
    bool isBodyShortened() const;
    // Opens the link; the delegate hears the result on the main loop, once
    // the desktop's opener has taken or refused it. Answers false when no
    // program could be asked at all.
    bool present();
    // The whole message (HTML body and attachments) as an RFC 5322 / MIME
    // text, which desktop mail programs open as a draft.
    std::string emlText() const;
    // Writes emlText atomically to a file; answers whether it was written.
    bool saveAsEml(const std::string& path) const;
    // Writes emlText as a new file in folder named by the time ("<stem>
    // 2026-12-15-12-30-05.eml"), never over another file; answers its path.
    std::optional<std::string> saveDraftIn(const std::string& folder, const std::string& stem) const;

    // The extension a file of a type carries (".png" for "image/png"), "" for an unknown type.
    static std::string extensionForType(const std::string& mimeType);

    // The plain text of an HTML body: line breaks kept, tags removed, the
    // common entities decoded.
    static std::string plainTextFromHTML(const std::string& html);

private:
    void finish(bool taken);

    struct Link {
        std::string url;
        bool shortened { false };
    };
    Link link() const;

    MailComposeDelegate* m_delegate { nullptr };
    std::vector<std::string> m_to;
    std::vector<std::string> m_cc;
    std::vector<std::string> m_bcc;
    std::string m_subject;
    std::string m_body;
    bool m_isHTML { false };
    std::vector<Attachment> m_attachments;
    std::string m_shortenedNote { "\n\u2026" };
    mutable StandInLog m_log;
    // Lets a result still on its way see that the composer has gone.
    WeakPtrFactory<MailComposer> m_weakFactory { this };
};

} // namespace zx
