#pragma once

#include "platform/foundation/WeakPtr.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace zx {
class TaskSequence;
}

// The reloads of one page, run one at a time on a worker in the order they
// were asked for, so that a result never replaces one fetched after it.
//
// A reload comes in three parts, each a task of the runtime's one way off
// the main thread (platform/runtime/PostTask.h). The copy runs on the main
// thread as the reload starts and takes what the worker will read, so that
// the worker never reads the page. The work then runs on the worker with
// that copy; it hands the page what it must show through its Job, each
// hand-over queued on the main thread in order, without the worker waiting
// for it: a hand-over therefore takes what it shows as its own (by value or
// shared), never a reference to the worker's locals; the copy is kept until
// the reload's hand-overs have run, so one may read it. The completion gets the
// work's result on the main thread, after every other hand-over of the
// reload; the next reload's copy follows it.
//
// Progress goes to the page one way only: the status handler given at
// construction, called on the main thread with each report of a job.
//
// cancel(), which the destructor calls, is for the page going away (main
// thread): reloads still waiting are dropped, and nothing a running one hands
// over afterwards reaches the page (each hand-over checks on the main thread,
// where the page goes, so one either runs while the page is there or not at
// all). The running one is not waited for; it ends on its worker with its own
// copies, so a page never waits for the network when it goes.
//
// The worker is a TaskSequence, made when a reload is asked for while
// none runs and let go after the last one waiting: its thread, named by the
// label, then ends, so an idle page holds no thread.
class PageReloader {
    struct State;

public:
    using Text = std::optional<std::string>;
    enum class Status { None = 0, Downloading = 1, Loading = 2, Completed = 3 };
    struct Report {
        Status status { Status::None };
        Text text;
        // The map layer (its bit) the report is about; 0 for the page's own feed.
        int layer { 0 };
    };
    using StatusHandler = std::function<void(const Report&)>;
    // How a page's reload ended, for its completion: its answer, the error
    // text of its last request, and whether that request found no device
    // position to ask for (the page then asks for one instead of naming it).
    struct Outcome {
        int loaded { 0 };
        Text error;
        bool noPosition { false };
        // From the weather service's last error code and text.
        static Outcome of(int loaded, int errorCode, const std::string& errorText);
    };

    // A reload's side on its worker.
    class Job {
    public:
        // True once the page went: what is left of the work is of no use.
        bool cancelled() const;
        // Hands fn to the main thread: at once when called there, else queued
        // after the job's earlier hand-overs, without waiting for it (dropped
        // if the page goes first). False when the page had already gone.
        bool onMain(std::function<void()> fn) const;
        // Queues fn on the main thread, also from it (dropped if the page goes first).
        void post(std::function<void()> fn) const;
        // As above, handing fn the page itself, reached through its handle
        // on the main thread: a page that went hears nothing, whether or not
        // it cancelled its reloads first.
        template<typename Page, typename Fn> bool onMain(const zx::WeakPtr<Page>& page, Fn fn) const
        {
            return onMain(toPage(page, std::move(fn)));
        }
        template<typename Page, typename Fn> void post(const zx::WeakPtr<Page>& page, Fn fn) const
        {
            post(toPage(page, std::move(fn)));
        }
        // Hands a status to the page's handler, as onMain does.
        void report(Status status, const Text& text = std::nullopt, int layer = 0) const;
        // Runs fn on a global worker beside this work; the reload ends, and the
        // next one starts, only when every work forked off it has ended.
        void fork(std::function<void(const Job&)> fn) const;

    private:
        friend class PageReloader;
        struct Forks;
        explicit Job(std::shared_ptr<State> state);
        void waitForForks() const;
        // Runs fn on the main thread and waits for it, for a reload run on the
        // calling thread, whose caller waits for all of it. False when it did
        // not run: the page went, or the main loop is stopped.
        bool runOnMain(const std::function<void()>& fn) const;
        // Runs fn at once when no forked work runs, else on the thread of the last to end.
        void whenForksEnd(std::function<void()> fn) const;
        template<typename Page, typename Fn> static std::function<void()> toPage(const zx::WeakPtr<Page>& page, Fn fn)
        {
            return [page, fn = std::move(fn)]() mutable {
                if (Page* shown = page.get())
                    fn(*shown);
            };
        }

        std::shared_ptr<State> m_state;
        std::shared_ptr<Forks> m_forks;
    };

    PageReloader(std::string label, StatusHandler onStatus);
    ~PageReloader();
    PageReloader(const PageReloader&) = delete;
    PageReloader& operator=(const PageReloader&) = delete;

    // One reload's three parts.
    template<typename Inputs, typename Result> struct Reload {
        // Main thread, as the reload starts: what the work reads.
        std::function<Inputs()> copy;
        // The worker: the reload itself, with the copy.
        std::function<Result(const Inputs&, const Job&)> work;
        // Main thread, after all the work handed over: its result.
        std::function<void(const Result&)> done;
    };

    // Queues a reload. When its turn comes its copy runs on the main thread
    // (so a change made before the reload starts, also by the reload before
    // it, is in the copy), then the work on the worker, then the completion
    // on the main thread. Nothing is queued once cancelled.
    template<typename Inputs, typename Result> void submit(Reload<Inputs, Result> reload)
    {
        enqueue([reload = std::move(reload)]() -> Work {
            auto inputs = std::make_shared<const Inputs>(reload.copy());
            return [inputs, work = reload.work, done = reload.done](const Job& job) -> std::function<void()> {
                auto result = std::make_shared<const Result>(work(*inputs, job));
                return [result, done] { done(*result); };
            };
        });
    }

    // The same reload on the calling thread (the copy and the completion
    // still on the main thread, at once when called there), waiting for all
    // of it. Only work it forked is not waited for on the main thread, which
    // that work hands its results to: the completion then follows when the
    // work has ended. Answers the work's result, or a default one when the
    // copy could not run.
    template<typename Inputs, typename Result> Result runHere(const Reload<Inputs, Result>& reload)
    {
        Job job(m_state);
        std::optional<Inputs> inputs;
        if (!job.runOnMain([&] { inputs.emplace(reload.copy()); }))
            return Result {};
        Result result = reload.work(*inputs, job);
        finishHere(job, [result, done = reload.done] { done(result); });
        return result;
    }

    void cancel();
    // Reloads queued or running, with the work they forked (tests wait for none).
    bool isBusy() const;
    // Whether a reload of any page runs on its worker now, with the work it
    // forked: a test waits for none before it changes what workers read
    // (the environment above all, which a worker's getenv reads unlocked).
    static bool anyRunning();

private:
    // A reload's worker side: runs the work and answers its completion.
    using Work = std::function<std::function<void()>(const Job&)>;
    // A queued reload: its copy, on the main thread, answering its work.
    using Task = std::function<Work()>;
    struct InFlight;

    void enqueue(Task task);
    void finishHere(const Job& job, std::function<void()> done);
    static void startNext(const std::shared_ptr<State>& state, const std::weak_ptr<const int>& owner);
    static void runWork(const std::shared_ptr<State>& state, const Work& work);

    struct State {
        std::string label;
        StatusHandler onStatus;
        std::atomic<bool> cancelled { false };
        std::atomic<int> busy { 0 };
        std::mutex lock;
        std::deque<Task> waiting;
        bool draining { false };
        // The worker while reloads wait or run.
        std::shared_ptr<zx::TaskSequence> worker;
    };

    std::shared_ptr<State> m_state;
    // The handle the reloads' tasks hold: gone once cancelled, which drops them.
    std::shared_ptr<const int> m_owner { std::make_shared<const int>(0) };
};
