#pragma once

#include "platform/services/StandInLog.h"

#include "platform/foundation/WeakOwner.h"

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
// which a mailto: link cannot carry, are kept here but not handed on.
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
    void addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType, std::string fileName);

    MailComposeDelegate* mailComposeDelegate() const { return m_delegate; }
    void setMailComposeDelegate(MailComposeDelegate* delegate) { m_delegate = delegate; }

    const std::string& subject() const { return m_subject; }
    const std::string& messageBody() const { return m_body; }
    bool isHTML() const { return m_isHTML; }
    const std::vector<Attachment>& attachments() const { return m_attachments; }
    const StandInLog& log() const { return m_log; }

    // The link handed to the desktop.
    std::string mailtoURL() const;
    // Opens the link; the delegate hears the result on the main loop.
    bool present();
    // The whole message (HTML body and attachments) as an RFC 5322 / MIME
    // text, which desktop mail programs open as a draft.
    std::string emlText() const;
    // Writes emlText atomically to a file; answers whether it was written.
    bool saveAsEml(const std::string& path) const;

    // The plain text of an HTML body: line breaks kept, tags removed, the
    // common entities decoded.
    static std::string plainTextFromHTML(const std::string& html);

private:
    MailComposeDelegate* m_delegate { nullptr };
    std::vector<std::string> m_to;
    std::vector<std::string> m_cc;
    std::vector<std::string> m_bcc;
    std::string m_subject;
    std::string m_body;
    bool m_isHTML { false };
    std::vector<Attachment> m_attachments;
    mutable StandInLog m_log;
    // Lets a result still on its way see that the composer has gone.
    WeakOwner m_weakOwner;
};

} // namespace zx
