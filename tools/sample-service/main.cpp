// zx-sample-service: the local sample weather service as a program.
//
//   zx-sample-service [--port N] [--port-file FILE] [--fail HOST_OR_DOMAIN=MODE]...
//
// Listens on 127.0.0.1 (port 0 picks a free port), writes the port to FILE
// once it listens, prints where it listens and runs until SIGINT or SIGTERM.
// MODE is refuse, noanswer, truncated, malformed, doctype, cutdoc, gzip, pending,
// portal, errordoc, empty, absurd, zeros, gzipbomb, endless, trickle, tricklebody, hugecookie or
// an HTTP status number.
// While it runs, the host control.localhost on the same port reads the
// recorded requests and switches failures (see SampleService.h).

#include "sample-service/SampleService.h"

#include "platform/runtime/ProgramOptions.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int)
{
    stopRequested = 1;
}

bool applyFailure(zx::SampleService& service, const std::string& spec)
{
    auto equals = spec.find('=');
    if (equals == std::string::npos)
        return false;
    auto behaviour = zx::SampleService::behaviourFromText(spec.substr(equals + 1));
    if (!behaviour)
        return false;
    service.setBehaviour(spec.substr(0, equals), *behaviour);
    return true;
}

const zx::ProgramOptions kOptions("zx-sample-service",
    "zx-sample-service [--port N] [--port-file FILE] [--fail HOST_OR_DOMAIN=MODE]...",
    "The local sample weather service on 127.0.0.1, until SIGINT or SIGTERM.\n"
    "\n"
    "  --port N                    the port to listen on (0, the default, picks a free one)\n"
    "  --port-file FILE            write the port to FILE once it listens\n"
    "  --fail HOST_OR_DOMAIN=MODE  answer that host or domain with a failure: refuse, noanswer,\n"
    "                              truncated, malformed, doctype, cutdoc, gzip, pending, portal,\n"
    "                              errordoc, empty, absurd, zeros, gzipbomb, endless, trickle,\n"
    "                              tricklebody, hugecookie or an HTTP status\n"
    "\n"
    "While it runs, http://control.localhost:PORT/fail?host=H&mode=M switches a failure,\n"
    "/requests lists the requests received and /clear forgets both.");

} // namespace

int main(int argc, char** argv)
{
    if (auto answered = kOptions.answerStandard(argc, argv))
        return *answered;
    int port = 0;
    std::string portFile;
    zx::SampleService service;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--port-file" && hasValue) {
            portFile = argv[++i];
        } else if (arg == "--fail" && hasValue) {
            if (!applyFailure(service, argv[++i]))
                return kOptions.refuse(std::string("cannot read --fail ") + argv[i]);
        } else {
            return kOptions.refuseArgument(arg);
        }
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    if (!service.start(port)) {
        std::fprintf(stderr, "zx-sample-service: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    if (!portFile.empty()) {
        // Written whole and then renamed, so a reader never sees half a number.
        std::string temporary = portFile + ".tmp";
        std::ofstream(temporary) << service.port() << "\n";
        std::rename(temporary.c_str(), portFile.c_str());
    }
    std::printf("zx-sample-service: listening on http://127.0.0.1:%d (e.g. http://%s)\n", service.port(),
        service.hostAndPort(zx::SampleHosts::serviceHost(zx::SampleHosts::forecast, 1)).c_str());
    std::fflush(stdout);
    while (!stopRequested)
        pause();
    service.stop();
    return 0;
}
