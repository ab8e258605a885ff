#pragma once
// VersusBoard: the versus part of the play HUD: the live standings of the five highest scores on the
// island, with the own snake's line marked (and shown below them when it stands lower), the own snake's
// kill counter, and each rival's name over its head. It is its own layout ("VersusBoard") laid over the
// HUD's view, so it shows and hides with the HUD. It reads the match (VersusMatch) every frame; without
// one it shows an empty board.
//
//   VersusBoard::Attach(hud->view.get());   // the play scene's entry, in a versus game
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/text.h"

class VersusBoard : public engine::Component {
  SF_COMPONENT(VersusBoard)
 public:
  static constexpr const char* kLayoutPath = "BundleRes/UI/VersusBoard.prefab";
  static constexpr int kShownRows = 5;
  // The name floats this high over the head, in world units.
  static constexpr float kTagLift = 0.75f;
  // Tags stay below this share of the screen's height, clear of the HUD's top bar.
  static constexpr float kTagCeiling = 0.8f;

  // Lays a copy of the board's layout over `hudView`, stretched, and returns its board; nullptr (logged)
  // when the layout is missing.
  static VersusBoard* Attach(engine::GameObject* hudView);

  // One line of the standings: "Rank/List/Row<k>" with "No", "Name", "Score" and the own line's "Mark".
  struct Row {
    engine::WeakPtr<engine::GameObject> root;
    engine::WeakPtr<engine::Text> no, name, score;
    engine::WeakPtr<engine::GameObject> mark;
  };

  // Looks up the layout's children (Attach does it).
  void InitView();
  // The x (layout units from the left edge) right of which nothing of the board lies, with a gap.
  float RightEdge() const;
  // The texts of the current language.
  void RefreshLanguage();
  // The standings, the kill counter and the name tags, from the match as it stands.
  void Refresh();

  std::vector<Row> rows;                         // kShownRows lines and the own line below them
  engine::WeakPtr<engine::GameObject> panel;     // "Rank": grows and shrinks with the lines shown
  engine::WeakPtr<engine::GameObject> killPill;  // "Kills": under the panel
  engine::WeakPtr<engine::Text> title;
  engine::WeakPtr<engine::Text> killText;
  engine::WeakPtr<engine::GameObject> tags;             // "Tags": the name tags' layer
  engine::WeakPtr<engine::GameObject> tagTemplate;      // "Tags/Tag", copied once per rival
  std::vector<engine::WeakPtr<engine::Text>> nameTags;  // one per rival slot, shown while it plays

 protected:
  void LateUpdate() override { Refresh(); }
  void OnDestroy() override;

 private:
  // The panel's measures in layout units: its title, one line, the room under the last line, and the gap
  // to the kill counter.
  static constexpr float kPanelTop = 70, kRowHeight = 48, kPanelBottom = 16, kGap = 16;
  void FitPanel(int shownRows);
  int fittedRows_ = -1;
  void ShowStandings();
  void PlaceTags();
  engine::Text* TagFor(size_t slot);
  int shownKills_ = -1;
  int languageSubscription_ = 0;
};
