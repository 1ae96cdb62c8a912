/*
 * Runs POST requests on a small pool of threads that share one queue. A request's state is shared
 * between its handles and the queue: post fills it and queues it, a worker takes it out, runs the
 * transfer with curl and stores the outcome, and the handles read that outcome. The done flag
 * divides the two sides, since the result fields carry no lock of their own: the worker writes
 * them before it is set, the accessors read them after.
 */
#include "engine/net/web_request.h"

#include "engine/net/url_policy.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// The url, body and options are set before the request is queued and only read afterwards, so they
// need no lock.
struct WebRequest::State {
    std::string url, body;
    WebRequestOptions options;
    // Written by the worker before `done` is released; read by the frame after it is acquired.
    long status = 0;
    std::string reply, error;
    std::atomic<bool> done{false};
    std::mutex mutex;
    std::condition_variable finished;
};

namespace {

constexpr int WORKERS = 2;

// Must be the last write to the state, as a reader may use the results once done is set.
void finish(WebRequest::State& s, long status, std::string error) {
    s.status = status;
    s.error = std::move(error);
    {
        // Setting the flag under the mutex keeps wait from testing it, missing the notification
        // and then sleeping on.
        std::lock_guard lock(s.mutex);
        s.done.store(true, std::memory_order_release);
    }
    s.finished.notify_all();
}

struct Transfer {
    WebRequest::State* state;
    const std::atomic<bool>* stopping;
    bool tooLarge = false;
};

std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Tested before appending, so the reply stays within the limit even when the server announces
    // no length.
    if (t.state->reply.size() + n > t.state->options.maxReplyBytes) {
        t.tooLarge = true;
        return 0; // curl ends the transfer with a write error
    }
    t.state->reply.append(data, n);
    return n;
}

// A nonzero answer makes curl abort the transfer, which lets the closing app cut a slow one short.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

void perform(WebRequest::State& s, const std::atomic<bool>& stopping) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        finish(s, 0, "the web request could not be set up");
        return;
    }
    Transfer transfer{&s, &stopping};
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(curl, CURLOPT_URL, s.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L); // a redirect could leave the policy's hosts
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which does not go with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // Curl keeps the pointer and makes no copy, so the body must stay unchanged until the transfer
    // ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, s.body.c_str());
    // With the size given, curl does not measure the body up to its first zero byte.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, s.options.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, s.options.totalTimeoutSeconds);
    // Ends the transfer early when the announced length is too large; onData catches the replies
    // this cannot foresee.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.options.maxReplyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Without this curl does not call onProgress.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    // Tested before the general failure, because a stop by onData shows up as a plain write error
    // that would hide the reason.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        s.reply.clear();
        finish(s, status, "the reply is larger than " + std::to_string(s.options.maxReplyBytes) + " bytes");
    } else if (code != CURLE_OK) {
        finish(s, status, errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code)));
    } else if (status < 200 || status > 299) {
        finish(s, status, "HTTP " + std::to_string(status));
    } else {
        finish(s, status, {});
    }
}

/// The worker threads, started with the first request and stopped at the end of the process
/// (transfers still running are cut short).
class Workers {
public:
    // The pool is built by the first call, and the language makes that safe when several threads
    // call at once.
    static Workers& instance() {
        static Workers workers;
        return workers;
    }
    void add(std::shared_ptr<WebRequest::State> s) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(s));
        }
        wake_.notify_one();
    }
    ~Workers() {
        stopping_ = true;
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
        // Comes after the joins, because a worker may use curl until it has ended.
        curl_global_cleanup();
    }

private:
    Workers() {
        // Must precede the threads, whose transfers rely on curl's global setup.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        for (int i = 0; i < WORKERS; ++i)
            threads_.emplace_back([this] { run(); });
    }
    void run() {
        for (;;) {
            // Declared inside the loop, so the worker gives up its share of the state after each
            // request.
            std::shared_ptr<WebRequest::State> next;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) break;
                next = std::move(queue_.front());
                queue_.pop_front();
            }
            // Runs outside the lock, so add and the other worker are not held up by a transfer.
            perform(*next, stopping_);
        }
        // The first worker to get here ends the queued requests with an error, so that their
        // waiters wake; the next one finds the queue empty.
        std::lock_guard lock(mutex_);
        for (auto& left : queue_)
            finish(*left, 0, "the app is closing");
        queue_.clear();
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<WebRequest::State>> queue_;
    std::vector<std::thread> threads_;
    // Atomic because onProgress reads it without mutex_.
    std::atomic<bool> stopping_{false};
};

} // namespace

WebRequest WebRequest::post(std::string url, std::string formBody, WebRequestOptions options) {
    auto s = std::make_shared<State>();
    s->url = std::move(url);
    s->body = std::move(formBody);
    s->options = options;
    // A refused request is finished here and does not reach the queue, so it starts no threads.
    if (std::string refusal = urlRefusal(s->url); !refusal.empty()) {
        finish(*s, 0, "refused: " + refusal);
        return WebRequest(std::move(s));
    }
    Workers::instance().add(s);
    return WebRequest(std::move(s));
}

bool WebRequest::isDone() const {
    return state_ && state_->done.load(std::memory_order_acquire);
}

bool WebRequest::succeeded() const {
    return isDone() && state_->error.empty();
}

long WebRequest::status() const {
    return isDone() ? state_->status : 0;
}

// The reference points into the shared state, or to a static empty text, so it holds while a
// handle on the request exists.
const std::string& WebRequest::text() const {
    static const std::string none;
    return isDone() ? state_->reply : none;
}

const std::string& WebRequest::error() const {
    static const std::string pending = "the request has not finished";
    return isDone() ? state_->error : pending;
}

bool WebRequest::wait(std::chrono::milliseconds timeout) const {
    // A handle that was moved from has no state.
    if (!state_) return false;
    std::unique_lock lock(state_->mutex);
    return state_->finished.wait_for(lock, timeout,
                                     [this] { return state_->done.load(std::memory_order_acquire); });
}

} // namespace engine
