# The steps the window tests of a room's characters share, sourced after tests/support/xvfb.sh
# once the game runs: the screenshot check of the characters' pages, a logged rectangle, and the
# way through a room's character tabs to the page of a kind.

shot() { check_shot "$here/check_characters_shot.py" "$@"; }  # name, step and its values

rect() {  # the rectangle after a word of a logged line ("<word> at x y w h")
  echo "$1" | sed "s/.*$2 at \([-0-9]* [-0-9]* [-0-9]* [-0-9]*\).*/\1/"
}

# Clicks the open room's tabs, from the one numbered <first> (0 is the first), until a
# character's page of <kind> shows <panel>; $page is then that page's logged line. Returns 1 when
# no tab has one.
#   character_page_with <first> <kind> <panel>
character_page_with() {
  local first=$1 kind=$2 panel=$3 tabs entry key tx ty tw th
  local -a entries
  tabs=$(grep "GameMenu: room tabs" "$log" | tail -n1 | sed 's/^.*room tabs, //')
  IFS=',' read -ra entries <<<"$tabs"
  for entry in "${entries[@]:$first}"; do
    read -r key _ tx ty tw th <<<"$entry"
    # The tab the room opened with shows its page already; a click on it changes nothing.
    grep "GameMenu: character page of " "$log" | tail -n1 | grep -q "page of $key " ||
      click_until_log "GameMenu: character page of $key " 2 $((tx + tw / 2)) $((ty + th / 2))
    page=$(grep "GameMenu: character page of $key " "$log" | tail -n1)
    if grep -q " kind $kind .*$panel at " <<<"$page"; then
      echo "window test: $page"
      return 0
    fi
  done
  return 1
}
