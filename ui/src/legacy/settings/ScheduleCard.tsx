// Goals and the work schedule: the day chips, the work-window slider and the
// daily-goal panel. The slider's writes settle in the settings model.
import type { SettingsModel } from '../../settings/useSettingsModel';
import { workWindowMinutes } from '../../settings/settingsModel';
import { WorkWindowSlider } from '../../settings/settingsParts';
import { DAY_CHIPS, goalPanel } from './legacySettingsTexts';
// The work-window slider's own look.
import '../../settings/settings.css';

export function ScheduleCard({ model }: { model: SettingsModel }) {
  const window = workWindowMinutes(model.workSchedule);
  const panel = goalPanel(window, model.enabledWorkDays);
  return (
    <div className="legacy-card" aria-label="Goals and schedule" role="group">
      <div className="legacy-cards">
        <div>
          <span>Daily</span> <strong>{model.dailyGoal}h</strong> <small>From your work schedule</small>
        </div>
        <div>
          <span>Weekly</span> <strong>{model.weeklyGoal}h</strong>
        </div>
        <div>
          <span>Monthly</span> <strong>{model.monthlyGoal}h</strong> <small>4 week estimate</small>
        </div>
      </div>
      <h3>Work Schedule</h3>
      <div role="group" aria-label="Work days" className="legacy-days">
        {DAY_CHIPS.map(({ day, initial }) => (
          <button key={day} type="button" aria-label={day[0].toUpperCase() + day.slice(1)} aria-pressed={model.workSchedule[day].enabled} onClick={() => model.toggleWorkDay(day)}>
            {initial}
          </button>
        ))}
      </div>
      <WorkWindowSlider value={window} timeFormat={model.timeFormat} onChange={model.setWorkWindow} />
      <div className="legacy-goal-panel" aria-label="Set your daily goal" role="group">
        <strong>Set your daily goal</strong>
        <span>{panel.hours}</span>
        <span>{panel.weekly}</span>
        <span>{panel.window}</span>
      </div>
    </div>
  );
}
