# Sourced by the scripts that run a test on an X server of their own: starts Xvfb on a free
# display (its log in $work, which the script has made) and waits until it accepts clients;
# sets xvfb (its process id) and exports DISPLAY. Exits 1 when Xvfb does not start within 30 s.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
tries=0
while [ ! -s "$work/display" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 300 ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1
  fi
  sleep 0.1
done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
