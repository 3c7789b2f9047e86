-- The string table the game reads at start ("strings.xml"): label, text.
-- A "*" is replaced by the game; "<total_score>" likewise. The labels
-- drawn with glyph fonts use only the fonts' characters.
strings{file = "strings.xml",
  {"APP_TITLE", "Wickyard"},
  {"facebook_stream_score_game_mode", "Story mode"},
  {"facebook_stream_postcaption_score", "I scored <total_score> points in Wickyard!"},
  {"IDS_MESSAGEBOX_TITLE_NOT_ENOUGH_MONEY", "Not enough money"},
  {"IDS_MESSAGEBOX_MESSAGE_NOT_ENOUGH_MONEY", "You cannot afford this yet. Wait for the next payday."},
  {"IDS_LEVELFLOW_GET_ROYAL_SEAL_OF_QUALITY_WITH_APPEAL", "Reach * appeal to earn the royal seal of quality!"},
  {"IDS_LEVELFLOW_TIME_BONUS", "Time bonus: *"},
  {"IDS_LEVELFLOW_APPEAL", "Appeal: *"},
  {"IDS_LEVEL_APPEAL", " appeal"},
  {"IDS_LEVEL_NO_APPEAL", "no appeal"},
  {"IDS_LEVEL_APPEAL_LINE1", "+* appeal"},
  {"IDS_LEVEL_APPEAL_LINE2", "pleases all"},
  {"IDS_LEVEL_NO_APPEAL_LINE1", "no appeal"},
  {"IDS_LEVEL_NO_APPEAL_LINE2", "no one cares"},
  {"IDS_LEVEL_SCORE", "score"},
  {"IDS_STRUCTUREMINIHUD_STEP", "Step: *"},
  {"IDS_STRUCTURE_HUD_NEXT", "Next: *"},
  {"IDS_MAPENTITYHUD_TREE_OBSTACLE_MESSAGE", "This tree is in the way. Send workers to clear it."},
  {"IDS_MAPENTITYHUD_TREE_DEMOLISH_MESSAGE", "Demolish this tree to free its ground."},
}
