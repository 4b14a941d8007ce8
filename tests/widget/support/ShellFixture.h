#pragma once
#include <QList>
#include <QStringList>
#include <memory>

#include "PrivateProfile.h"
#include "shell/Cglt30_loaderApp.h"
#include "shell/MessageBoxes.h"
#include "views/SettingsViews.h"

// Answers every message box without showing it and keeps what it was asked.
class MessageRecorder {
public:
    MessageRecorder()
    {
        messagebox::SetHandler([this](const messagebox::Request& request) {
            requests.append(request);
            if (request.kind == messagebox::Kind::SaveQuestion)
                return saveAnswer;
            return answer ? messagebox::Answer::Confirm : messagebox::Answer::Refuse;
        });
    }
    ~MessageRecorder() { messagebox::SetHandler({}); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    QStringList Texts() const
    {
        QStringList texts;
        for (const messagebox::Request& r : requests)
            texts.append(r.text);
        return texts;
    }

    QList<messagebox::Request> requests;
    bool answer = true;  // OK to every question
    // To whether a document's changes are to be saved: 保存しない, so that a test ends without a file dialog.
    messagebox::Answer saveAnswer = messagebox::Answer::Refuse;
};

// A started application with a private profile and no single-instance socket.
struct RunningApp {
    explicit RunningApp(bool freshProfile = true) : app(std::make_unique<Cglt30_loaderApp>())
    {
        RegisterSettingsViews();
        if (freshProfile)
            PrivateProfile::Clear();
        app->InitInstance({QStringLiteral("vmr24-loader")});
    }

    std::unique_ptr<Cglt30_loaderApp> app;
};
