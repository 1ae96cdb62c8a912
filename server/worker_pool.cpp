// server/worker_pool.cpp — a mutex-guarded queue; the service itself is safe from any thread.
#include "server/worker_pool.h"

#include <unistd.h>

#include <cstdint>
#include <utility>

namespace score {

// Jobs pass from submit() through a bounded queue to the threads in work(), which run the service
// and leave answers for takeAnswers(). One mutex guards queue, answers and stop flag, but is not
// held while the service runs. The service and `wakeFd` must outlive stop(), as running jobs still
// use both.
WorkerPool::WorkerPool(ScoreService& service, int wakeFd, std::size_t maxQueued)
    : service_(service), wakeFd_(wakeFd), maxQueued_(maxQueued) {}

WorkerPool::~WorkerPool() {
    stop();
}

void WorkerPool::start(int threads) {
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] { work(); });
}

bool WorkerPool::submit(ServiceJob job) {
    {
        std::lock_guard lock(mutex_);
        // Only waiting jobs count: with `maxQueued` 2 and every thread busy, two more are accepted
        // and the third is refused.
        if (stopping_ || queue_.size() >= maxQueued_) return false;
        queue_.push_back(std::move(job));
    }
    ready_.notify_one();
    return true;
}

std::vector<std::uint64_t> WorkerPool::dropQueued() {
    std::lock_guard lock(mutex_);
    std::vector<std::uint64_t> dropped;
    for (const ServiceJob& job : queue_)
        dropped.push_back(job.connection);
    queue_.clear();
    return dropped;
}

std::vector<ServiceAnswer> WorkerPool::takeAnswers() {
    std::lock_guard lock(mutex_);
    return std::exchange(answers_, {});
}

void WorkerPool::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    ready_.notify_all();
    // Joined with the mutex released, since a worker finishing its job needs it to store the
    // answer.
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

void WorkerPool::work() {
    for (;;) {
        ServiceJob job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Empty here means stopping_ is set.
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        ServiceAnswer answer{job.connection, service_.handle(job.path, job.query, job.body)};
        {
            std::lock_guard lock(mutex_);
            answers_.push_back(std::move(answer));
        }
        // Written after the answer is stored, so the woken loop finds it; an eventfd sums its
        // writes, so one wake may cover several answers.
        const std::uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof one);
    }
}

} // namespace score
