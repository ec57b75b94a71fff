// How the application starts, how dates and times read, the two telemetry consents.
import { useState } from 'react';
import { isCustomFrameEnabled, setCustomFrameEnabled } from '../../kit/services/windowChrome';
import { Row, Section, Segmented, Switch, PillSelect } from '../controls';
import { timeZoneLabel } from '../model/account';
import { ToggleRow, type TabProps } from './tabParts';
import { platformInfo } from '../platformInfo';

function systemZone(): string | undefined {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone;
  } catch {
    return undefined;
  }
}

export function GeneralTab(props: TabProps) {
  const { model } = props;
  // The dashboard draws its own frame on Windows only, so the switch shows there only.
  const { platform, platformName, windowsOnly } = platformInfo();
  const [systemBar, setSystemBar] = useState(() => !isCustomFrameEnabled(platform));
  return (
    <>
      <Section id="startup" title="Startup & window">
        <ToggleRow {...props} k="launchOnStartup" title="Launch on startup" description="Open Vantory when this device starts." />
        <ToggleRow {...props} k="startTrackingOnLaunch" title="Start tracking on launch" description="Begin tracking as soon as Vantory opens." />
        <ToggleRow {...props} k="minimizeToTray" title="Minimize to tray" description="Hide the window without stopping the app." />
        <ToggleRow {...props} k="showInMenuBar" title="Show in menu bar" description="Keep Vantory visible in the desktop menu area." />
        {windowsOnly ? (
          <Row title="Use the Windows title bar" description="Instead of Vantory’s own top bar. Applies the next time the dashboard opens.">
            <Switch
              on={systemBar}
              label="Use the Windows title bar"
              onFlip={() => {
                setCustomFrameEnabled(systemBar);
                setSystemBar(!systemBar);
              }}
            />
          </Row>
        ) : null}
      </Section>
      <Section id="region" title="Dates & times">
        <Row title="First day of week" description="Where your weeks begin in Calendar and reports.">
          <Segmented label="First day of week" value={model.firstDayOfWeek} choices={[{ value: 'Mon', label: 'Mon' }, { value: 'Sun', label: 'Sun' }]} onChoose={model.setFirstDayOfWeek} />
        </Row>
        <Row title="Time format" description="How times read across the app.">
          <Segmented label="Time format" value={model.timeFormat === '24h' ? '24h' : '12h'} choices={[{ value: '12h', label: '12h' }, { value: '24h', label: '24h' }]} onChoose={model.setTimeFormat} />
        </Row>
        <Row title="Date format" description="How dates read in exports and reports.">
          <PillSelect
            label="Date format"
            value={model.dateFormat}
            choices={['MM/DD/YYYY', 'DD/MM/YYYY', 'YYYY-MM-DD'].map((v) => ({ value: v, label: v }))}
            onChoose={model.setDateFormat}
          />
        </Row>
        <Row title="Time zone" description={`Follows ${platformName}.`}>
          <span className="st-value">{timeZoneLabel(systemZone())}</span>
        </Row>
      </Section>
      <Section id="improve" title="Help Vantory improve">
        <ToggleRow
          {...props}
          k="crashReporting"
          title="Crash reports"
          description="Send anonymous error reports so bugs get fixed fast. Never includes your projects, titles, or times."
        />
        <ToggleRow
          {...props}
          k="anonymousUsage"
          title="Share anonymous usage"
          description="Counts which features are used — no personal data, no content, ever. Helps decide what to build."
        />
      </Section>
    </>
  );
}
