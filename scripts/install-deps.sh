#!/usr/bin/env bash
# Installs every Debian 12 package Quorvel needs to build, test and run.
# When all of them are already there it does nothing, and needs neither root
# nor the network.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  libqcustomplot-dev
  libhidapi-dev libudev-dev
  libxlsxwriter-dev zlib1g-dev libjpeg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-wqy-zenhei
  qt6-translations-l10n # Qt's own buttons and dialogs in the user's language
  poppler-utils # pdftotext and pdfinfo, with which the tests read printed PDF files
  libcups2-dev # libcups, which hands finished print jobs to the print queue
  cups-daemon # cupsd, which the tests start privately to print to a real queue
  cups-client # lpadmin, with which the tests set up that queue
  cups-filters # the filters and the PDF printer driver of that queue
  xvfb # an X server of their own, on which the tests get real windows and window-system events
  xauth # which xvfb-run needs, to run the program on a virtual screen
  xdg-utils # xdg-open, through which the About and Help boxes open their e-mail link
  libxcb1-dev # libxcb, with which a test sends a window manager's close request to such a window
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "install-deps: these Debian packages are missing: ${missing[*]}" >&2
  echo "install-deps: install them as root (apt-get install ${missing[*]}), or run this script as root." >&2
  exit 1
fi

# sudo resets the environment, so the front end is passed on the command line.
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
