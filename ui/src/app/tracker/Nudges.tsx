// The tracker window's nudges, for the window's whole life: on the door and the
// onboarding screens as on the tracking screen. They alone here render on the
// tracking provider's second (check-ins, goals, the break interval).
import { isInsideShell } from '../../kit/shell';
import { useNotificationOrchestrator } from '../../nudges/useNotificationOrchestrator';

export function Nudges() {
  useNotificationOrchestrator({ active: isInsideShell() });
  return null;
}
