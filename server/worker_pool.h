// server/worker_pool.h — the few threads that run the service for the event loop: requests go in a
// bounded queue, answers come back in a list and the loop is woken through an eventfd.
#pragma once
#include "server/service.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace score {

struct ServiceJob {
    /// The connection the answer goes back to.
    std::uint64_t connection = 0;
    std::string path;
    std::string query;
    std::string body;
};

struct ServiceAnswer {
    std::uint64_t connection = 0;
    Reply reply;
};

class WorkerPool {
public:
    /// `wakeFd` is an eventfd written once per answer.
    WorkerPool(ScoreService& service, int wakeFd, std::size_t maxQueued);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    void start(int threads);
    /// False when the queue is full.
    [[nodiscard]] bool submit(ServiceJob job);
    /// Takes every job not yet started and answers their connections.
    [[nodiscard]] std::vector<std::uint64_t> dropQueued();
    [[nodiscard]] std::vector<ServiceAnswer> takeAnswers();
    /// Lets the running jobs finish and ends the threads.
    void stop();

private:
    void work();
    ScoreService& service_;
    int wakeFd_;
    std::size_t maxQueued_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<ServiceJob> queue_;
    std::vector<ServiceAnswer> answers_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace score
