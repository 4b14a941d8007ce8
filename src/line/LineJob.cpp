/*
 * Hands a job to a runner, posts its end callback to the receiver's event loop and turns a failed
 * thread start into false.
 */
#include "line/LineJob.h"

#include <system_error>

bool StartLineJob(BackgroundRunner& runner, QObject* receiver, BackgroundRunner::Job job, std::function<void()> ended)
{
    try {
        runner.Start(std::move(job), [receiver, ended = std::move(ended)] {
            QMetaObject::invokeMethod(receiver, ended, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}
