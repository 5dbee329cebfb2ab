/*
 * Collects the parts of a mail and hands them on in one of two forms. present() opens a mailto
 * link, which has a length limit and carries no attachments, so link() converts HTML to plain text
 * and cuts a long body. saveAsEml() and saveDraftIn() write the message built by emlText(), with
 * the full body and the attachments. After present(), the answer travels through finish() to the
 * delegate on the main loop.
 */
#include "platform/services/MailComposer.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/FreshFile.h"

#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/URLLauncher.h"

#include <algorithm>
#include <cctype>

namespace zx {

namespace {

    // Each address is encoded by itself, so the commas put between them stay plain separators.
    std::string joined(const std::vector<std::string>& items)
    {
        std::string text;
        for (const auto& item : items)
            text += (text.empty() ? "" : ",") + percentEncodeQuery(item);
        return text;
    }

    std::string lowered(std::string text)
    {
        // The unsigned char parameter matters: std::tolower is undefined for negative values,
        // which a plain char may hold for non-ASCII bytes.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    }

} // namespace

bool MailComposer::canSendMail()
{
    return Application::shared().canOpenURL("mailto:");
}

void MailComposer::setToRecipients(std::vector<std::string> recipients)
{
    m_log.record("setToRecipients " + std::to_string(recipients.size()));
    m_to = std::move(recipients);
}

void MailComposer::setCcRecipients(std::vector<std::string> recipients)
{
    m_log.record("setCcRecipients " + std::to_string(recipients.size()));
    m_cc = std::move(recipients);
}

void MailComposer::setBccRecipients(std::vector<std::string> recipients)
{
    m_log.record("setBccRecipients " + std::to_string(recipients.size()));
    m_bcc = std::move(recipients);
}

void MailComposer::setSubject(std::string subject)
{
    // Logged before the move, after which the parameter's content is unspecified.
    m_log.record("setSubject " + subject);
    m_subject = std::move(subject);
}

void MailComposer::setMessageBody(std::string body, bool isHTML)
{
    m_log.record(std::string("setMessageBody ") + (isHTML ? "html" : "text"));
    m_body = std::move(body);
    m_isHTML = isHTML;
}

std::string MailComposer::extensionForType(const std::string& mimeType)
{
    static const std::pair<const char*, const char*> types[]
        = { { "image/png", ".png" }, { "image/jpeg", ".jpg" }, { "image/gif", ".gif" }, { "text/plain", ".txt" },
              { "text/html", ".html" }, { "application/pdf", ".pdf" }, { "message/rfc822", ".eml" } };
    std::string type = lowered(mimeType);
    // The whole type must match, ignoring case: "IMAGE/PNG" gives ".png", but "text/plain;
    // charset=utf-8" gives an empty string, and the attachment's name is then left alone.
    for (const auto& [name, extension] : types) {
        if (type == name)
            return extension;
    }
    return "";
}

void MailComposer::addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType, std::string fileName)
{
    // A mail program opens an attachment by its name's extension, not by its type.
    std::string extension = extensionForType(mimeType);
    // With image/png, "photo" becomes "photo.png", while "SHOT.PNG" stays as it is because the
    // comparison ignores case.
    if (!extension.empty() && !lowered(fileName).ends_with(extension))
        fileName += extension;
    m_log.record("addAttachmentData " + mimeType + " " + fileName);
    m_attachments.push_back({ std::move(data), std::move(mimeType), std::move(fileName) });
}

// One pass from left to right: tags are dropped or become line breaks, known entities become one
// character, and everything else is copied. "<p>Tom &amp; Al</p>" gives a line break, "Tom & Al"
// and another line break.
std::string MailComposer::plainTextFromHTML(const std::string& html)
{
    std::string text;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            auto end = html.find('>', i);
            // A '<' that is never closed ends the text there; the rest is dropped.
            if (end == std::string::npos)
                break;
            std::string tag = lowered(html.substr(i + 1, end - i - 1));
            // The prefix test takes "br", "br/" and "br /" alike.
            if (tag.rfind("br", 0) == 0 || tag == "p" || tag == "/p")
                text += '\n';
            i = end + 1;
            continue;
        }
        static const std::pair<const char*, char> entities[] = { { "&amp;", '&' }, { "&lt;", '<' }, { "&gt;", '>' },
            { "&quot;", '"' }, { "&#39;", '\'' }, { "&nbsp;", ' ' } };
        bool decoded = false;
        for (const auto& [entity, character] : entities) {
            std::string_view name(entity);
            if (html.compare(i, name.size(), name) == 0) {
                text += character;
                // Skipping the whole entity keeps its result from being decoded again: "&amp;lt;"
                // becomes "&lt;", not "<".
                i += name.size();
                decoded = true;
                break;
            }
        }
        if (!decoded)
            text += html[i++];
    }
    return text;
}

void MailComposer::setShortenedNote(std::string note)
{
    m_shortenedNote = std::move(note);
}

namespace {

    // The bytes of the UTF-8 character that starts at a byte (1 for a stray byte).
    std::size_t mailCharacterLength(const std::string& text, std::size_t at)
    {
        auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte gives the expected length, for example 3 for 0xE2. A continuation byte in
        // lead position, such as 0x82, counts as 1.
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        std::size_t end = at + 1;
        // Stops early at the end of the text or at a byte that does not continue the character.
        // The result is at least 1, which link() needs for its loop to advance.
        while (end < text.size() && end < at + length && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        return end - at;
    }

} // namespace

// Builds the link in order, with the body last so that it gets whatever length the recipients and
// subject leave. Only the body is ever shortened.
MailComposer::Link MailComposer::link() const
{
    std::string url = "mailto:" + joined(m_to);
    std::vector<std::string> query;
    if (!m_cc.empty())
        query.push_back("cc=" + joined(m_cc));
    if (!m_bcc.empty())
        query.push_back("bcc=" + joined(m_bcc));
    if (!m_subject.empty())
        query.push_back("subject=" + percentEncodeQuery(m_subject));
    for (std::size_t i = 0; i < query.size(); ++i)
        url += (i == 0 ? "?" : "&") + query[i];
    std::string body = m_isHTML ? plainTextFromHTML(m_body) : m_body;
    if (body.empty())
        return { url, false };
    url += query.empty() ? "?body=" : "&body=";
    std::string encoded = percentEncodeQuery(body);
    // The sizes are unsigned, so a link already over the limit must give 0 here rather than wrap
    // round to a huge number.
    std::size_t room = URLLauncher::kMaxURLLength > url.size() ? URLLauncher::kMaxURLLength - url.size() : 0;
    if (encoded.size() <= room)
        return { url + encoded, false };
    // Whole characters from the start, as many as leave room for the note.
    std::string note = percentEncodeQuery(m_shortenedNote);
    // The note's room is reserved first, and the body gets the remainder.
    std::size_t used = note.size();
    std::size_t cut = 0;
    while (cut < body.size()) {
        std::size_t length = mailCharacterLength(body, cut);
        // Measured in encoded bytes, since those count against the limit. With room 20 and a
        // 6-byte note, "ééé" keeps two characters: each encodes to 6 bytes, so 6 + 6 + 6 = 18 fits
        // and 24 does not. Here cut ends at 4, a position in the unencoded body.
        std::size_t size = percentEncodeQuery(std::string_view(body).substr(cut, length)).size();
        if (used + size > room)
            break;
        used += size;
        cut += length;
    }
    // The loop never takes used past room, so this holds only when the note alone is too long. The
    // 6 characters removed are "?body=" or "&body=", leaving a link without a body.
    if (used > room)
        return { url.substr(0, url.size() - 6), true };
    return { url + percentEncodeQuery(std::string_view(body).substr(0, cut)) + note, true };
}

std::string MailComposer::mailtoURL() const
{
    return link().url;
}

bool MailComposer::isBodyShortened() const
{
    // Worked out afresh from the current fields, like mailtoURL(), so the two agree as long as
    // nothing is set in between.
    return link().shortened;
}

namespace {

    // An RFC 2047 encoded word when the text is not plain ASCII.
    std::string headerText(const std::string& text)
    {
        bool ascii = true;
        // Control characters count as not plain too, so a line break in a subject ends up inside
        // the base64 and cannot start a new header line. "Hé" becomes "=?UTF-8?B?SMOp?=".
        for (unsigned char c : text)
            ascii = ascii && c >= 0x20 && c < 0x7f;
        return ascii ? text : "=?UTF-8?B?" + base64Encode(text) + "?=";
    }

    // Base64 in lines of 76 characters, as MIME asks.
    std::string base64Lines(std::string_view bytes)
    {
        std::string encoded = base64Encode(bytes);
        std::string lines;
        // 100 encoded characters give lines of 76 and 24. The last line is ended as well, so the
        // boundary that follows starts on its own line; empty input gives no lines.
        for (std::size_t i = 0; i < encoded.size(); i += 76)
            lines += encoded.substr(i, 76) + "\r\n";
        return lines;
    }

    // Addresses for a header line: line breaks removed, so no header can be added through them.
    std::string headerList(const std::vector<std::string>& items)
    {
        std::string text;
        for (const auto& item : items) {
            std::string clean;
            for (char c : item) {
                if (c != '\r' && c != '\n')
                    clean += c;
            }
            text += (text.empty() ? "" : ", ") + clean;
        }
        return text;
    }

    // A file name from outside text: quotes, backslashes and line breaks dropped.
    std::string quotedName(const std::string& name)
    {
        std::string clean;
        for (char c : name) {
            // The caller puts the name between quotes, where a quote would end it early and a
            // backslash would escape the next character.
            if (c != '"' && c != '\\' && c != '\r' && c != '\n')
                clean += c;
        }
        return headerText(clean);
    }

} // namespace

std::string MailComposer::emlText() const
{
    // A fixed boundary is enough because the body and attachments are written in base64, whose
    // alphabet has no '-', so no line of content can match it.
    const std::string boundary = "zx-mail-boundary-7f3a";
    std::string text;
    if (!m_to.empty())
        text += "To: " + headerList(m_to) + "\r\n";
    if (!m_cc.empty())
        text += "Cc: " + headerList(m_cc) + "\r\n";
    text += "Subject: " + headerText(m_subject) + "\r\n";
    // X-Unsent makes mail programs that know it open the message as a draft to edit.
    text += "X-Unsent: 1\r\nMIME-Version: 1.0\r\n";
    text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    text += "--" + boundary + "\r\n";
    text += std::string("Content-Type: ") + (m_isHTML ? "text/html" : "text/plain") + "; charset=UTF-8\r\n";
    text += "Content-Transfer-Encoding: base64\r\n\r\n" + base64Lines(m_body);
    for (const auto& attachment : m_attachments) {
        // A view with an explicit length, so zero bytes in the attachment are kept.
        std::string_view bytes(reinterpret_cast<const char*>(attachment.data.data()), attachment.data.size());
        text += "--" + boundary + "\r\n";
        text += "Content-Type: " + attachment.mimeType + "\r\n";
        text += "Content-Disposition: attachment; filename=\"" + quotedName(attachment.fileName) + "\"\r\n";
        text += "Content-Transfer-Encoding: base64\r\n\r\n" + base64Lines(bytes);
    }
    // The trailing "--" marks the end of the last part.
    text += "--" + boundary + "--\r\n";
    return text;
}

bool MailComposer::saveAsEml(const std::string& path) const
{
    m_log.record("saveAsEml " + path);
    return FileUtil::writeAtomically(path, emlText());
}

std::optional<std::string> MailComposer::saveDraftIn(const std::string& folder, const std::string& stem) const
{
    auto path = FreshFile::write(folder, stem, ".eml", emlText());
    // Logged after writing because the path is known only then; on failure the folder is logged
    // and the caller gets nullopt.
    m_log.record("saveDraftIn " + (path ? *path : folder + " failed"));
    return path;
}

bool MailComposer::present()
{
    std::string url = mailtoURL();
    m_log.record("present " + url);
    // The desktop may refuse the link after its opener started; the answer
    // comes back on the main loop.
    return Application::shared().openURL(url, m_weakFactory.guard([this](bool taken) { finish(taken); }));
}

void MailComposer::finish(bool taken)
{
    // Saved means only that the link was taken, not that a mail was sent.
    MailComposeResult result = taken ? MailComposeResult::Saved : MailComposeResult::Failed;
    std::optional<std::string> error;
    if (!taken)
        error = "No mail program is available";
    // Posted so that the delegate is called after finish() has returned. m_delegate is read when
    // the task runs, so a delegate changed in the meantime is the one told.
    RunLoop::main().post(m_weakFactory.guard([this, result, error] {
        if (m_delegate)
            m_delegate->mailComposeControllerDidFinish(*this, result, error);
    }));
}

} // namespace zx
