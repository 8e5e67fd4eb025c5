#!/usr/bin/env bash
# The account screen against the loopback servers, headless, saving a picture of each state under OUT_DIR for a
# person to look over: the guest view after the start-up's guest sign-up, the e-mail account view after "Link
# email", the conflict card once another phone's upload meets this one's, and the view after "Keep this phone's
# save". The servers take another phone's upload after this phone's second (the start-up's and the link's), so
# "Back up now" of a save changed by a settings toggle meets the conflict.
# account_pictures.sh APP SERVERS OUT_DIR USER_DIR SAVE
set -euo pipefail

app=$1 servers=$2 out=$3 user=$4 save=$5
rm -rf "$out" "$user"
mkdir -p "$out" "$user"
cp "$save" "$user/stage_progress.cfg"

"$servers" --conflict-after 2 >"$out/servers.env" &
servers_pid=$!
trap 'kill "$servers_pid" 2>/dev/null || true; wait "$servers_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ "$(grep -c '^MARROWKEEP_' "$out/servers.env" || true)" -ge 4 ] && break
  kill -0 "$servers_pid" 2>/dev/null || { echo "the servers ended before they were ready" >&2; exit 1; }
  sleep 0.1
done
[ "$(grep -c '^MARROWKEEP_' "$out/servers.env" || true)" -ge 4 ] || { echo "the servers never got ready" >&2; exit 1; }
unset MARROWKEEP_OFFLINE_TESTS
while IFS= read -r assignment; do export "${assignment?}"; done < <(grep '^MARROWKEEP_' "$out/servers.env")

# Headless frames are not paced, so each wait for an answer is long in frames; the automatic upload comes every
# 1200 frames, which the steps between a save change and the next look stay well inside.
cat >"$out/account.script" <<EOF
# Settings, scrolled to "Account & cloud save"
wait 120
tap 304 104
wait 10
drag 195 600 195 400 20
wait 10
tap 195 659
wait 120
screenshot $out/1-guest.png
# the e-mail and password fields, then "Link email"
tap 195 245
text "keeper@example.com"
tap 195 297
text "hunter22"
tap 195 351
wait 480
screenshot $out/2-email-account.png
# Back, Settings, "Reduced motion" (a changed save), the account screen again, "Back up now"
tap 195 783
wait 60
tap 304 104
wait 10
tap 195 533
wait 10
drag 195 600 195 400 20
wait 10
tap 195 659
wait 60
tap 195 205
wait 480
screenshot $out/3-conflict.png
# "Keep this phone's save"
tap 195 349
wait 480
screenshot $out/4-resolved.png
EOF

timeout 300 "$app" --headless --input-script "$out/account.script" --user-dir "$user" 2>"$out/game.log" ||
  { cat "$out/game.log" >&2; exit 1; }
for picture in 1-guest 2-email-account 3-conflict 4-resolved; do
  [ -s "$out/$picture.png" ] || { echo "no picture $picture" >&2; exit 1; }
done
grep -q '^email="keeper@example.com"' "$user/cloud_account.cfg" || { echo "the e-mail was not linked" >&2; exit 1; }
grep -q 'PUT /save answered 409' "$out/game.log" || { echo "no upload met the conflict" >&2; exit 1; }
grep -q '^conflict=false' "$user/cloud_account.cfg" || { echo "the conflict was not resolved" >&2; exit 1; }
