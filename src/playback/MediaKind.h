#pragma once
// What a project's media file is, found out without ever waiting on it: whether it is a file
// the player can be given, and whether it has a picture to show (else the viewer shows its
// stand-in animation).

#include <QString>

namespace od {

// Why aPath cannot be played, in the user's words, or an empty text when it is a regular file
// with something in it. Looks with stat() only: a pipe (FIFO) or a device is never opened, so
// the call never blocks on one.
QString MediaFileProblem(const QString& aPath);

// Whether the media at aPath has video, judged by its content (the MIME database's magic: a
// ".webm" or a video named ".mp3" is video, sound named ".mp4" is not). Only when the content
// says neither video nor audio (no match, an empty file, a container such as Ogg that holds
// either) does the extension decide, by the list of video extensions (IsMediaFile). Only a
// regular file is read; anything else is judged by its extension.
bool HasVideo(const QString& aPath);

} // namespace od
