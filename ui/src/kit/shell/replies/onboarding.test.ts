// The onboarding progress as a module reads them through invoke.
import { describe } from 'vitest';
import { replyCases } from '../../../testing/replyCases';

const ANSWER = { question_key: 'role', response_value: { solo: true }, answered_at: '2026-03-02T09:00:00Z' };
const PROGRESS = { current_screen: 'welcome', completed: false, responses: [ANSWER] };

describe('the onboarding progress', () => {
  replyCases(
    [
      ['load_onboarding_progress', PROGRESS, PROGRESS],
      ['load_onboarding_progress', null, null],
      ['load_onboarding_progress', { current_screen: null, completed: false, responses: [] }, { current_screen: null, completed: false, responses: [] }],
    ],
    [
      ['load_onboarding_progress', [], 'load_onboarding_progress answered a list, not a record'],
      ['load_onboarding_progress', { ...PROGRESS, responses: [{ ...ANSWER, question_key: undefined }] }, 'load_onboarding_progress answered a record whose responses[0].question_key is missing'],
    ],
  );
});
