// The older shell's Workbook page: the workbook of the calendar, with the
// check-in note the shell keeps for it.
import { WorkbookPage } from '../calendar/workbookPage';
import type { ComposeIntent } from './intents';
import '../calendar/calendar.css';

export default function LegacyWorkbook({ composeIntent, onHandled }: { composeIntent: ComposeIntent | null; onHandled: () => void }) {
  return (
    <div className="legacy-workbook">
      <WorkbookPage composeIntent={composeIntent} onComposeIntentHandled={onHandled} />
    </div>
  );
}
