// Replies of the onboarding commands (commands/users/onboarding_store.cpp).
import { boolean, json, listOf, nullable, record, reply, text } from './read';

/** One answer of the journey, its value as it was given. */
export interface OnboardingResponse {
  question_key: string;
  response_value: unknown;
  answered_at: string;
}

/**
 * Where the journey stands: a profile that never started it answers no screen,
 * not completed, no answers. The interface takes null as the same.
 */
export interface OnboardingProgress {
  current_screen: string | null;
  completed: boolean;
  /** Oldest answer first. */
  responses: OnboardingResponse[];
}

export const onboardingProgress = reply(
  nullable(
    record<OnboardingProgress>({
      current_screen: nullable(text),
      completed: boolean,
      responses: listOf(record<OnboardingResponse>({ question_key: text, response_value: json, answered_at: text })),
    }),
  ),
);
