# Sourced by the sea battle's window tests after xvfb.sh: the way from a new game to the battle
# that the test switch stages.
#   open_sea_battle   a new game on the sea map; the running game's questions answered with their
#                     first button until the pirate's encounter asks (its first button would
#                     evade); its "Fight" clicked; waits until the battle is shown

# True once the pirate's encounter asks; the other questions are answered as they come.
encounter_asks() {
  has_lines "Question: popup 0 has button 1 at" 1 && return 0
  if questions_waiting && ! grep "Question: popup .* shown" "$log" | tail -n1 | grep -q "popup 0 "; then
    answer_questions 1
  fi
  return 1
}

open_sea_battle() {
  local fight fx fy fw fh
  new_game_on_sea_map
  wait_until "no pirate's encounter" encounter_asks
  sleep 1
  fight=$(grep "Question: popup 0 has button 1 at" "$log" | tail -n1)
  read -r fx fy fw fh <<<"$(echo "$fight" | sed 's/.*button 1 at //')"
  click $((fx + fw / 2)) $((fy + fh / 2))
  wait_for_lines "GameScreen: view mode 3 after 1" 0
  wait_for_lines "SeaBattleMode: the battle is shown" 2
}
