#pragma once
#include <QObject>
#include <functional>

#include "operations/BackgroundRunner.h"

// Starts one of the line window's jobs on its runner. `ended` runs on the
// receiver's thread once the job has returned, so the window hears of the end
// when the line is free again. False when no thread could be started.
bool StartLineJob(BackgroundRunner& runner, QObject* receiver, BackgroundRunner::Job job, std::function<void()> ended);
