#pragma once

#include "platform/services/StandInLog.h"

#include "platform/foundation/PlistValue.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zx {

class DocumentInteractionController;

class DocumentInteractionControllerDelegate {
public:
    virtual ~DocumentInteractionControllerDelegate() = default;
    // The menu closed without handing the document to any program.
    virtual void documentInteractionControllerDidDismissOpenInMenu(DocumentInteractionController&) { }
    // The document went to the named program.
    virtual void documentInteractionControllerDidEndSendingToApplication(
        DocumentInteractionController&, const std::string& application)
    { }
};

// The system's "open in" menu for a document file: a file, its type
// identifier and an annotation for the receiving program. The desktop has no
// such menu, so nothing receives documents unless the context names a
// receiver for their type (a test, or a program that takes one type); every
// hand-over is recorded, with the annotation as it was at that moment.
class DocumentInteractionController {
public:
    struct Handover {
        std::string fileURL;
        std::string typeIdentifier;
        PlistDict annotation;
        // The receiving program, or empty when none took it.
        std::string application;
    };
    // Answers the name of the program that took the document, or nullopt.
    using Receiver = std::function<std::optional<std::string>(const Handover&)>;

    // What the program hands the controllers (zx::AppContext): the receiver
    // of each type identifier.
    struct Hooks {
        std::map<std::string, Receiver> receivers;
    };

    static std::shared_ptr<DocumentInteractionController> interactionControllerWithURL(std::string fileURL);
    explicit DocumentInteractionController(std::string fileURL);

    const std::string& URL() const { return m_url; }
    const std::string& UTI() const { return m_uti; }
    void setUTI(std::string uti) { m_uti = std::move(uti); }
    const PlistDict& annotation() const { return m_annotation; }
    void setAnnotation(PlistDict annotation) { m_annotation = std::move(annotation); }
    DocumentInteractionControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(DocumentInteractionControllerDelegate* delegate) { m_delegate = delegate; }

    // Offers the document to the receivers of its type; answers whether one
    // took it. The delegate hears the end either way, at once.
    bool presentOpenInMenu();

    // Process-wide: every hand-over so far.
    static std::vector<Handover> handovers();
    static const StandInLog& log();
    static void resetForTesting();

private:
    std::string m_url;
    std::string m_uti;
    PlistDict m_annotation;
    DocumentInteractionControllerDelegate* m_delegate { nullptr };
};

} // namespace zx
