#pragma once

#include "sample-service/SampleAnswers.h"

namespace zx {

// Answers that arrive whole, with status 200, and read as well-formed
// documents, yet hold nothing a client may show: what a captive portal, a
// failing service or a hostile one sends instead of the answer asked for.
class SampleHollowAnswers {
public:
    // The login page of a network that sends every address to it (XHTML).
    static SampleAnswer portalPage();
    // The service's own error document.
    static SampleAnswer errorDocument();
    // The asked answer's root element with nothing in it ("<weather/>").
    static SampleAnswer emptyOf(const SampleAnswer& asked);
    // The asked answer with every number in an element's text made impossible
    // (2147483647 and -2147483648 in turn) and every time of day "25:61 PM".
    // Attributes stay as they are, so the items keep their dates.
    static SampleAnswer absurdOf(const SampleAnswer& asked);
    // The asked answer with every number made 0, in elements' texts and in
    // attributes (the position too): complete in form, empty in substance,
    // as a service that fills in zeros for want of data sends it.
    static SampleAnswer zerosOf(const SampleAnswer& asked);
};

} // namespace zx
