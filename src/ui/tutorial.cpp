/*
 * Steps through the hints by one index that may run past the end, where showing and closing do
 * nothing.
 */
#include "ui/tutorial.h"

void Tutorial::ShowTutorialHint() {
  if (tutorialPoint < static_cast<int>(tutorialObjects.size()) && tutorialObjects[tutorialPoint])
    tutorialObjects[tutorialPoint]->SetActive(true);
}

void Tutorial::CloseTutorialHint() {
  if (tutorialPoint >= static_cast<int>(tutorialObjects.size())) return;
  if (tutorialObjects[tutorialPoint]) tutorialObjects[tutorialPoint]->SetActive(false);
  // Advances past an empty slot too, so a null entry cannot stall the sequence.
  ++tutorialPoint;
}

void Tutorial::SkipTo(int point) {
  if (point <= tutorialPoint) return;
  if (tutorialPoint < static_cast<int>(tutorialObjects.size()) && tutorialObjects[tutorialPoint])
    tutorialObjects[tutorialPoint]->SetActive(false);
  tutorialPoint = point;
}
