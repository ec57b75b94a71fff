// The tracker window's nudges and app suggestions, for the window's whole life:
// on the door and the onboarding screens as on the tracking screen. The nudges
// alone here render on the tracking provider's second (check-ins, goals, the
// break interval); the suggestions read the entry, not the second.
import { isInsideShell } from '../../kit/shell';
import { useNotificationOrchestrator } from '../../nudges/useNotificationOrchestrator';
import { useAppSuggestions } from '../../widget/suggest/useAppSuggestions';

export function Nudges() {
  const inShell = isInsideShell();
  useNotificationOrchestrator({ active: inShell });
  useAppSuggestions({ active: inShell });
  return null;
}
