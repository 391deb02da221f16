#!/usr/bin/env bash
# Copies the pictures of the program's actions from Debian's Breeze icon
# theme (package breeze-icon-theme, LGPL-3+) into breeze/16 and breeze/32,
# with the package's copyright file. The program carries its own copies and
# never reads the desktop's theme; this script is run by hand only when the
# set changes (install the package first: apt-get install breeze-icon-theme).
set -euo pipefail
cd "$(dirname "$0")"
theme=/usr/share/icons/breeze/actions
if [ ! -d "$theme/16" ]; then
  echo "copy_breeze_icons: $theme not found - install breeze-icon-theme first" >&2
  exit 1
fi
names=(
  application-exit document-import document-open document-print document-save
  edit-cut edit-copy edit-paste object-flip-horizontal clock format-list-ordered
  arrow-left-double arrow-left arrow-right arrow-right-double arrow-up arrow-down
  dialog-object-properties edit-delete align-horizontal-left-to-anchor
  edit-table-delete-row tab-duplicate selection-move-to-layer-below layer-duplicate
  go-jump edit-rename tab-close view-sort-ascending-name insert-image
  view-split-left-right view-split-top-bottom zoom-in-y zoom-out-y edit-find
  view-presentation tag-edit edit-table-insert-row-below align-horizontal-right
  align-horizontal-left edit-image view-sort cloud-upload help-about help-contents
  mail-send document-print-direct
)
rm -rf breeze
mkdir -p breeze/16 breeze/32
for name in "${names[@]}"; do
  # -L: the theme links some names to others; the copy holds the picture.
  cp -L "$theme/16/$name.svg" "breeze/16/$name.svg"
  if [ -e "$theme/32/$name.svg" ]; then
    cp -L "$theme/32/$name.svg" "breeze/32/$name.svg"
  fi
done
zcat -f /usr/share/doc/breeze-icon-theme/copyright > breeze/COPYRIGHT
cp /usr/share/common-licenses/LGPL-3 breeze/LGPL-3
cp /usr/share/common-licenses/GPL-3 breeze/GPL-3
dpkg-query -W -f='${Package} ${Version}\n' breeze-icon-theme > breeze/SOURCE
echo "copy_breeze_icons: ${#names[@]} pictures copied"
