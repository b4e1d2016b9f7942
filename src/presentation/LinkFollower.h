#pragma once
// Following the links of point notes. The walk pauses the player at a note (the monitor's
// NoteReached): the follower shows it in the follow-along panel with its links (and over the
// video in full screen), then opens its automatic links one after the other. A link the user
// picks, in the panel or over the video, is named by its index among the note's links.
//
// TPointNoteLink judges each link (a target that would start a program is refused, and the
// refusals of one note are told in one message); what following does is done here: a web or
// file link goes to the desktop's opener, a mark link pushes its project through the manager's
// project stack on top of the project it came from, a folder link opens the slide show, and the
// automatic links after it wait for the slide show to close.
//
// Everything here runs on the UI thread.

#include <QObject>
#include <QString>
#include <QStringList>

namespace od {

class TfrmManager;
class TMarkProject;
class TPointNote;
class TPointNoteLink;
struct TNoteShown;

class TLinkFollower : public QObject {
  Q_OBJECT
public:
  // Automatic links opened by one note: a page and a slide show together are a lesson; more
  // windows at once bury the player, and a project could otherwise start any number of them.
  static constexpr int kMaxAutoLinks = 3;

  // aManager owns the follower and outlives it.
  explicit TLinkFollower(TfrmManager& aManager, QObject* aParent = nullptr);

  // The player has been paused at point note aNote (0-based) of the current project: shows it,
  // again when it is reached again.
  void NoteReached(int aNote);
  // Shows point note aNote of the current project in the panel with its links, pauses the
  // player and opens the note's automatic links; nothing for a note showing already.
  void ShowNote(int aNote);
  // Follows link aLink (0-based) of the note whose links the panel lists; nothing when none is
  // listed, its project is no longer open or it has no such link.
  void FollowListed(int aLink);
  // The slide show a folder link opened has closed: the automatic links after it open.
  void SlideShowClosed();
  // The note whose links the panel lists, while its project is open; false when none is.
  bool ListedNote(TNoteShown& aNote) const;

private:
  // Follows aLink of a note of aProject; the text of its refusal, for the caller to show.
  QString Follow(TMarkProject* aProject, const TPointNoteLink& aLink);
  void OpenAutoLinks();
  // The note listed, or none when its project is no longer open.
  const TPointNote* Listed() const;

  TfrmManager& FManager;
  // The note whose links the panel lists, and its project; none until one is listed.
  TMarkProject* FListedProject = nullptr;
  int FListedNote = -1;
  // The automatic links of the note shown last, opened one after the other: the note, the next
  // link to look at, how many opened and how many were left listed, and the refusals so far.
  struct TAutoLinks {
    TMarkProject* FProject = nullptr;
    int FNote = -1;
    int FNext = 0;
    int FOpened = 0;
    int FLeft = 0;
    QStringList FRefusals;
  };
  TAutoLinks FAutoLinks;
};

} // namespace od
