#pragma once
// The offer to go on with a lesson where it was left: a bar above the video (the video is a
// native window that nothing can cover) with two buttons, "Continuar de <time>" (key C) and
// "Começar do início" (key Home). It asks nothing of playback and takes no other key: the lesson
// plays from its start meanwhile. It goes when either button is chosen, or once the media has
// played ExpireMs with the bar shown (the user has chosen by watching on).
//
// The keys work anywhere in the viewer while the bar shows, and only then. Texts are plain.

#include <QFrame>
#include <QList>
#include <functional>

class QPushButton;
class QShortcut;
class QTimer;

namespace od {

class TResumeBar : public QFrame {
  Q_OBJECT
public:
  // How long the media plays, with the bar shown, before it goes by itself (ms).
  static constexpr int ExpireMs = 15000;
  // How the time offered is written (FormatTime): as the viewer writes its times.
  static constexpr const char* TimeFormat = "hh:mm:ss";

  // Hidden until offered.
  explicit TResumeBar(QWidget* aParent);

  // Whether the media is playing now: only playing time counts toward the expiry. Unset, none
  // does.
  void SetPlayingProbe(std::function<bool()> aProbe) { FPlaying = std::move(aProbe); }
  // Shows the offer to go on from aAt (ms into the media).
  void Offer(qint64 aAt);
  // Hides the offer without an answer.
  void Withdraw();
  bool isOffered() const { return FOffered; }
  // The playing time after which the bar goes by itself; ExpireMs unless set (tests).
  void SetExpireMs(int aMs) { FExpireMs = aMs; }
  qint64 OfferedAt() const { return FAt; }
  // The buttons' text, "Continuar de 00:12:34" and "Começar do início"; for tests.
  QPushButton* ContinueButton() const { return FContinue; }
  QPushButton* RestartButton() const { return FRestart; }

signals:
  // "Continuar de ...": go on from the time offered.
  void Accepted();
  // "Começar do início": the lesson starts from the beginning.
  void Declined();
  // The media played on with the bar shown until it went by itself.
  void Expired();

protected:
  void changeEvent(QEvent* aEvent) override;

private:
  void RetranslateUi();
  // Hides the bar and says why (one of the signals).
  void Answer(void (TResumeBar::*aSignal)());
  void Tick();

  QPushButton* FContinue;
  QPushButton* FRestart;
  // The buttons' keys, on while the offer stands.
  QList<QShortcut*> FKeys;
  QTimer* FTicker;
  std::function<bool()> FPlaying;
  bool FOffered = false;
  qint64 FAt = 0;
  // Playing time counted with the bar shown (ms), and how much of it makes the bar go.
  int FPlayed = 0;
  int FExpireMs = ExpireMs;
};

} // namespace od
