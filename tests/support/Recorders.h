#pragma once
// Stand-ins for what cannot run in a test: the message boxes and the desktop's opener. Each
// takes over while it lives and puts the previous handler back when it goes.

#include "common/Messages.h"
#include "common/Shell.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <utility>

namespace od {

// Records the messages meant for the user: whole, and their texts alone.
struct TMessageRecorder {
  QList<TMessage> messages;
  QStringList texts;
  TMessageHandler previous;
  TMessageRecorder() {
    previous = SetMessageHandler([this](const TMessage& aMessage) {
      messages.append(aMessage);
      texts.append(aMessage.text);
    });
  }
  ~TMessageRecorder() { SetMessageHandler(previous); }
  TMessageRecorder(const TMessageRecorder&) = delete;
  TMessageRecorder& operator=(const TMessageRecorder&) = delete;
};

// Records what would have been handed to the desktop's opener; aAlso, when given, runs at each
// request (to note the state of the program at that moment, say). A request's completion is
// told at once that it went as `opened` says.
struct TShellRecorder {
  QList<TShellRequest> requests;
  TShellHandler previous;
  bool opened = true;
  explicit TShellRecorder(std::function<void(const TShellRequest&)> aAlso = {}) {
    previous = SetShellHandler([this, also = std::move(aAlso)](const TShellRequest& aRequest) {
      requests.append(aRequest);
      if (also) also(aRequest);
      if (aRequest.done) aRequest.done(opened);
    });
  }
  ~TShellRecorder() { SetShellHandler(previous); }
  TShellRecorder(const TShellRecorder&) = delete;
  TShellRecorder& operator=(const TShellRecorder&) = delete;
};

} // namespace od
