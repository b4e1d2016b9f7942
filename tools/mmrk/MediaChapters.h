#pragma once
// The chapters a media file holds (MP4, Matroska, and whatever else FFmpeg reads chapters
// from), read with FFmpeg's libavformat.

#include "ChapterFormats.h"

#include <QList>
#include <QString>

namespace od {

// Whether the first bytes of a file say it is no text: a NUL among them (a media container
// always has some) and no UTF-16 byte-order mark.
bool LooksLikeMedia(const QByteArray& aHead);

// The chapters of the media file aPath in time order, each numbered (FLine) by its place in the
// file, its title as its name, its end where the file gives one after its start (-1 otherwise).
// aContainer: the container's name as FFmpeg gives it ("QuickTime / MOV"). False, with aWhy,
// when libavformat cannot open the file.
bool ReadMediaChapters(const QString& aPath, QList<TChapter>& aChapters, QString& aContainer,
                       QString& aWhy);

} // namespace od
