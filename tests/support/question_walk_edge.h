// The walk of the questions whose labels run across the text window: the few columns
// left after "? " show only the start of a longer answer (or the prompt writes over it),
// so the transcript cannot show what was typed. The same hurried answers are typed there
// and what the reader makes of each is checked from what follows the question.
#pragma once
#include "support/question_walk.h"

namespace kal::test {

// Types each hurried answer at each route's question, a session each: the program never
// stops on an error; a refusal is told with its reason and the question put again; an
// answer taken is not refused; Enter or Q, where they leave, leave the question.
void walk_routes_at_the_edge(const QuestionRoutes& routes);

}  // namespace kal::test
