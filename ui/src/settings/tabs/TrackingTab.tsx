// The working day, idle and away time, what the tracker may record, autopilot.
import { useEffect, useRef, useState } from 'react';
import { invoke, isInsideShell } from '../../kit/shell';
import { findFocusTemplate } from '../../tracker/focusSessions';
import { useDashboardSelector } from '../../kit/data/useDashboard';
import { Row, Section, Segmented, Stepper, Switch } from '../controls';
import { shortcutCaps } from '../model/shortcutCaps';
import { enabledDays, spanHours, spanText, WEEK_DAYS, workDaysText, workWindowMinutes } from '../model/workWindow';
import type { IdleReturnMode } from '../model/toggles';
import { ToggleRow, type TabProps } from './tabParts';
import { platformInfo } from '../platformInfo';
import { relayShortcutPreference, useGlobalShortcutStatus } from '../useShortcutStatus';
import { AutopilotEditor } from './AutopilotEditor';
import { WorkWindowSlider } from './WorkWindowSlider';

const DAY_NAMES = ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday'];
const selectTechnique = (s: { technique: { id: string; name: string } }) => s.technique;

/** Whether the backend confirmed the voice switch; support as it reports it. */
export function useVoice(model: TabProps['model']) {
  const { windowsBranch } = platformInfo();
  const [supported, setSupported] = useState<boolean | null>(windowsBranch ? true : null);
  const on = model.localToggles['count-voice-as-activity'];
  const onRef = useRef(on);
  onRef.current = on;
  useEffect(() => {
    if (!isInsideShell()) return;
    let live = true;
    invoke('get_mic_activity_status')
      .then((s) => {
        if (!live) return;
        setSupported(s.supported);
        if (s.enabled !== onRef.current) void invoke('set_mic_activity_enabled', { enabled: onRef.current }).catch(() => undefined);
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);
  const toggle = () => {
    model.toggleLocalSetting('count-voice-as-activity', (next) => {
      invoke('set_mic_activity_enabled', { enabled: next })
        .then((status) => {
          if (status.enabled !== next) throw new Error('not confirmed');
          model.flashSave(true);
        })
        .catch(() => {
          model.toggleLocalSetting('count-voice-as-activity');
          model.flashSave(false);
        });
    });
  };
  return { supported, on: supported !== false && on, toggle };
}

export function TrackingTab(props: TabProps) {
  const { model } = props;
  const technique = useDashboardSelector(selectTechnique);
  const voice = useVoice(model);
  const tracking = model.tracking;
  useEffect(() => {
    tracking?.refreshProjects().catch(() => undefined);
    // Once per showing of the tab.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const win = workWindowMinutes(model.workSchedule);
  const span = spanHours(win);
  const days = enabledDays(model.workSchedule);
  const order = model.firstDayOfWeek === 'Sun' ? [6, 0, 1, 2, 3, 4, 5] : [0, 1, 2, 3, 4, 5, 6];
  const shortcut = useGlobalShortcutStatus();
  const caps = shortcutCaps(shortcut.hint);
  const monitoring = model.toggles.trackApplications;
  const templateId = tracking?.activeTemplateId || (typeof model.currentUser?.default_template_id === 'string' ? model.currentUser.default_template_id : '') || technique.id;
  const techniqueName = findFocusTemplate(templateId)?.name ?? technique.name;
  const ask = model.idleReturnMode === 'ask';

  return (
    <>
      <Section id="day" title="Your day" caption="Your daily goal is the length of your work window.">
        <Row title="Work days" description={workDaysText(days, span, model.monthlyGoal)}>
          <div className="st-days" role="group" aria-label="Work days">
            {order.map((i) => {
              const day = WEEK_DAYS[i]!;
              return (
                <button key={day} type="button" aria-pressed={model.workSchedule[day].enabled} aria-label={DAY_NAMES[i]} title={DAY_NAMES[i]} onClick={() => model.toggleWorkDay(day)}>
                  {DAY_NAMES[i]![0]}
                </button>
              );
            })}
          </div>
        </Row>
        <Row title="Work window" description={spanText(span)}>
          <WorkWindowSlider value={win} timeFormat={model.timeFormat} onChange={model.setWorkWindow} />
        </Row>
        <Row
          title="Global shortcut"
          hint={shortcut.errorText ?? undefined}
          tone="error"
          description={
            <>
              {caps.map((c) => (
                <kbd key={c}>{c}</kbd>
              ))}{' '}
              starts or stops tracking from anywhere.
            </>
          }
        >
          <Switch
            on={model.localToggles['global-shortcut-enabled']}
            label="Global shortcut"
            onFlip={() => model.toggleLocalSetting('global-shortcut-enabled', relayShortcutPreference)}
          />
        </Row>
      </Section>
      <Section id="idle" title="Idle & away">
        <Row title="Idle threshold" description="Idle starts at the time you chose; away comes a minute after that.">
          <Stepper label="idle threshold" value={model.idleThreshold} min={30} max={3600} step={30} unit=" sec" onChange={model.setIdleThreshold} />
        </Row>
        <Row title="When you come back" description="For 5+ minutes away while the timer runs. Applies to all your devices.">
          <Segmented<IdleReturnMode>
            label="When you come back"
            value={model.idleReturnMode}
            choices={[
              { value: 'keep', label: 'Keep' },
              { value: 'ask', label: 'Ask me' },
              { value: 'off', label: "Don't count" },
            ]}
            onChoose={model.setIdleReturnMode}
          />
        </Row>
        <ToggleRow {...props} k="resumeAfterIdle" title="Keep tracking after discarding" description={ask ? 'Off: the candle goes out when away time is dropped.' : 'Ask mode only.'} disabled={!ask} />
        <Row
          title="Count voice & calls as activity"
          description={
            voice.supported === false
              ? 'Windows only for now. Vantory only checks whether the mic is busy — never what you say or which app.'
              : 'Dictation and calls keep you active. Vantory only checks whether the mic is busy — never what you say or which app.'
          }
        >
          <Switch on={voice.on} label="Count voice & calls as activity" disabled={voice.supported === false} onFlip={voice.toggle} />
        </Row>
        <ToggleRow {...props} k="billIdleTime" title="Count idle time as billable" description="Billable time and value on your projects include idle time, not only active time." />
        <Row title="Focus technique" description="Breaks are tracked on their own. Pick the technique on the popup, under the candle.">
          <span className="st-value">{techniqueName}</span>
        </Row>
      </Section>
      <Section id="apps" title="Apps">
        <ToggleRow {...props} k="trackApplications" title="Monitor active applications" description="Essential for tracking time against applications." />
        <ToggleRow {...props} k="trackWindowTitles" title="Read window titles" description="Provides detailed activity logs for your timesheets." />
        <ToggleRow {...props} k="blurWindowTitles" title="Blur window titles" description="Keep title text obscured in visible UI." />
        <ToggleRow {...props} k="showAppIcons" title="Show app icons" description="Real app icons in timelines and lists." />
        <Row
          title="Suggest a project when an app says otherwise"
          description={monitoring ? 'Only while tracking, only after 3 minutes in the same app, and only ever as a suggestion.' : 'Turn on Monitor active applications to use this.'}
          disabled={!monitoring}
        >
          <Switch
            on={model.localToggles['app-suggestions-enabled']}
            label="Suggest a project when an app says otherwise"
            disabled={!monitoring}
            onFlip={() => model.toggleLocalSetting('app-suggestions-enabled')}
          />
        </Row>
      </Section>
      <Section id="autopilot" title="Autopilot">
        <AutopilotEditor disabled={!monitoring} />
      </Section>
    </>
  );
}
