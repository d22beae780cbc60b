// The quit question that the back key asks on the main menu.
#include "ui/detail/ui_builder_detail.h"
#include "ui/quit_question.h"

namespace ui_builder_detail {

// Over the main menu: a dimmed screen with the question and its two answers.
void BuildQuitQuestion(Builder& b, GameObject& root, GameUi& ui) {
  const UiConfig& c = b.cfg_;
  GameObject& holder = b.Node(&root.transform(), "QuitQuestion", Fill());
  QuitQuestion& question = holder.AddComponent<QuitQuestion>();
  GameObject& panel = b.PanelRoot(&holder.transform(), "QuitPanel");
  question.panel = &panel;
  Transform* p = &panel.transform();
  b.Img(b.Node(p, "Dim", Fill()), ui_art::RoundedRect(4, 4, 0), {0, 0, 0, 0.6f}, true);
  GameObject& card = b.Node(p, "Card", At({0.5f, 0.5f}, {0, 0}, {860, 520}));
  b.Img(card, ui_art::RoundedRect(860, 520, c.cornerRadius), c.card, true);
  Transform* ct = &card.transform();
  b.Label(ct, "Question", "Quit the game?", c.titleFontSize * 0.6f, c.darkText,
          At({0.5f, 1}, {0, -150}, {800, 160}), true);
  engine::Button& quit = b.Btn(ct, "QuitButton", At({0.5f, 0}, {-200, 130}, {340, 150}), c.muted, "QUIT");
  b.OnClick(quit, [q = engine::Ref<QuitQuestion>(&question)] {
    if (q) q->Quit();
  });
  engine::Button& stay = b.Btn(ct, "StayButton", At({0.5f, 0}, {200, 130}, {340, 150}), c.play, "STAY");
  b.OnClick(stay, [q = engine::Ref<QuitQuestion>(&question)] {
    if (q) q->Stay();
  });
  ui.quitQuestion = &question;
}

}  // namespace ui_builder_detail
