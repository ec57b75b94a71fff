// Which reminders and summaries the user gets; the master switch rules them all.
import { useDashboardSelector } from '../../kit/data/useDashboard';
import { PillSelect, Row, Section, Stepper, Switch } from '../controls';
import { quietHourChoices } from '../model/quietHours';
import { ToggleRow, type TabProps } from './tabParts';
import { useWidgetPrefs } from '../../widget/widgetProtocol';
import { CheckInRows } from './WidgetTab';

const selectTechnique = (s: { technique: { label: string; name: string } }) => s.technique;

export function NotificationsTab(props: TabProps) {
  const { model } = props;
  const off = !model.toggles.notificationsEnabled;
  const technique = useDashboardSelector(selectTechnique);
  const [prefs, update] = useWidgetPrefs();
  const label = technique.label && technique.name !== 'Freeform' ? technique.label : 'focus';
  const format = model.timeFormat;
  return (
    <>
      <Section id="master" title="Notifications">
        <ToggleRow {...props} k="notificationsEnabled" title="Notifications" description="The master switch. Every reminder below rides on this." />
      </Section>
      <Section id="candle" title="The candle" caption="Lines that appear above the flame on your desktop.">
        <ToggleRow {...props} k="widgetCoach" disabled={off} title="Let the candle speak first" description="Coach lines and alerts appear above the flame instead of a desktop notification." />
        <CheckInRows {...props} disabled={off} caption="While you track, the candle asks what you did since the last time. Your answer becomes a note on the Calendar; Skip lets it go." />
        <Row title="Chime" description="A soft sound when the candle has something to say." hint={model.toggles.playSounds ? undefined : 'Also needs Play notification sounds.'} disabled={off}>
          <Switch on={prefs.chime} label="Chime" disabled={off} onFlip={() => update({ chime: !prefs.chime })} />
        </Row>
        <ToggleRow {...props} k="idleReminders" disabled={off} title="Idle reminders" description="A line when tracking runs on but you have gone quiet." />
        <ToggleRow {...props} k="scheduleReminders" disabled={off} title="Workday started, not tracking" description="A nudge on your own workdays when the candle is still unlit." />
        <ToggleRow {...props} k="goalPacing" disabled={off} title="Behind pace today" description="At most once a day, and never in the last hour of your window." />
        <ToggleRow {...props} k="goalReached" disabled={off} title="Goal reached" description="Once a day, when today’s tracked time reaches your goal." />
        <ToggleRow {...props} k="goalMilestones" disabled={off} title="Extra goal milestones" description="Halfway and past-your-goal lines." />
      </Section>
      <Section id="desktop" title="Reminders & summaries">
        <ToggleRow {...props} k="breakReminders" disabled={off} title="Long-session break nudges" description="Suggest a reset after a sustained work block." />
        <Row title="Break nudge interval" description="How long a session runs before the nudge." disabled={off || !model.toggles.breakReminders}>
          <Stepper label="break nudge interval" value={model.breakInterval} min={5} max={240} step={5} unit=" min" onChange={model.setBreakInterval} disabled={off || !model.toggles.breakReminders} />
        </Row>
        <ToggleRow {...props} k="breakOverAlerts" disabled={off} title="Break over alerts" description="A line when your break time is up." />
        <ToggleRow {...props} k="focusNotifications" disabled={off} title="Focus session alerts" description={`When a ${label} block starts and ends.`} />
        <ToggleRow {...props} k="dailySummaries" disabled={off} title="Daily summary" description="A short recap when your work window ends." />
        <ToggleRow {...props} k="weeklyReports" disabled={off} title="Weekly report" description="Last week at a glance, on Monday morning." />
        <ToggleRow {...props} k="playSounds" disabled={off} title="Play notification sounds" description="A sound with desktop notifications, and the candle’s chime." />
        <ToggleRow {...props} k="dndEnabled" disabled={off} title="Do Not Disturb" description="Keeps Vantory quiet during your quiet hours." />
        <Row title="Quiet hours" description="When Do Not Disturb keeps Vantory quiet." disabled={off || !model.toggles.dndEnabled}>
          <span className="st-inline">
            <PillSelect label="Quiet hours start" value={model.dndStart} choices={quietHourChoices(model.dndStart, format)} onChoose={model.setDndStart} disabled={off || !model.toggles.dndEnabled} />
            to
            <PillSelect label="Quiet hours end" value={model.dndEnd} choices={quietHourChoices(model.dndEnd, format)} onChoose={model.setDndEnd} disabled={off || !model.toggles.dndEnabled} />
          </span>
        </Row>
      </Section>
    </>
  );
}
