#pragma once
// Where the viewer saves a picture of the video (S, the context menu), and under what name:
// the user's pictures folder, a name made of the project, the mark and the time, and never a
// file that is there already.

#include <QString>

namespace od {

// The user's pictures folder: XDG_PICTURES_DIR of the user's folders file when it is absolute
// ("$HOME/..." or "/..."), else ~/Pictures (QStandardPaths::PicturesLocation).
QString PicturesFolder();

// The name, without folder or extension, of a picture of project aProject (the project file's
// name without ".mmrk") taken at aMs in mark aMark (empty: in none):
// "Aula 1@Resumo - Abertura - 00h01m23s", hours counted on past a day. Safe as a file name:
// "/", control characters and bidirectional controls (U+061C, U+200E, U+200F,
// U+202A-U+202E, U+2066-U+2069) are dropped, and so are spaces and dots at its start (no hidden
// file); the project's and the mark's names are shortened, longest first, so that the name
// with a counter and ".png" keeps within a file name's 255 bytes.
QString SnapshotBaseName(const QString& aProject, const QString& aMark, qint64 aMs);

// Creates aFolder (and the folders above it) when missing, then a new empty file
// "aBase.png" in it, else "aBase (2).png", "aBase (3).png", ..., the first that does not exist:
// each is made by an exclusive create, so that no file is ever overwritten, not even one made
// meanwhile by another program. Its path; empty when none could be made, with *aError saying
// why in the user's words.
QString CreateSnapshotFile(const QString& aFolder, const QString& aBase, QString* aError);

} // namespace od
