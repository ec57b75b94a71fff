// What the candle says: each line as the candle would say it now, its switch,
// and Try it, which makes the real widget say it. The lines are the widget
// page's moments, and Try it asks the way that page does.
import { useState } from 'react';
import { Flame } from 'lucide-react';
import { isInsideShell } from '../../kit/shell';
import { systemClock } from '../../tracker/trackerClock';
import { ICONS } from '../../widget/widgetParts';
import type { SampleContext } from '../../widget/widgetPreview';
import { tryMomentFromPage } from '../../widget/widgetPreview';
import { groupMoments, isLiveGroup, MOMENT_GROUPS, sampleLine, type MomentEntry } from '../../widget/widgetPreview';
import type { WidgetPrefs } from '../../widget/widgetProtocol';
import { shellTransport } from '../../widget/widgetProtocol';
import { Row, Section, Switch } from '../controls';
import { lineSwitch, momentsCaption, nextMuted, tryItState, type LineSwitch } from '../model/momentSwitches';
import type { TabProps } from './tabParts';

const UNSENT_WARNING = '[SETTINGS] Try it did not reach the main window';

interface MomentsProps extends TabProps {
  prefs: WidgetPrefs;
  update: (patch: Partial<WidgetPrefs>) => void;
  context: SampleContext;
}

export function CandleMoments({ model, say, prefs, update, context }: MomentsProps) {
  const [trying, setTrying] = useState<string | null>(null);
  const notificationsOn = model.toggles.notificationsEnabled;
  const tryIt = tryItState(notificationsOn, prefs.enabled);
  const switchState = { toggles: model.toggles, checkInOn: model.checkIn.on, appSuggestions: model.localToggles['app-suggestions-enabled'], mutedMoments: prefs.mutedMoments };

  const flip = (line: MomentEntry, sw: LineSwitch) => {
    if (sw.kind === 'check-in') model.checkIn.toggle();
    else if (sw.kind === 'profile') model.flip(sw.key);
    else if (sw.kind === 'local') model.toggleLocalSetting('app-suggestions-enabled');
    else if (sw.kind === 'mute') update({ mutedMoments: nextMuted(prefs.mutedMoments, line.key, !sw.on) });
  };

  const run = async (line: MomentEntry) => {
    if (trying) return;
    setTrying(line.key);
    try {
      say((await tryMomentFromPage(line.key, { inShell: isInsideShell(), transport: shellTransport, clock: systemClock, unsentWarning: UNSENT_WARNING })).text);
    } finally {
      setTrying(null);
    }
  };

  return (
    <Section id="moments" title="What the candle says" caption={momentsCaption(notificationsOn, model.toggles.widgetCoach)}>
      {MOMENT_GROUPS.map((group) => (
        <div key={group.key} className="st-moment-group" role="group" aria-label={group.title}>
          <h4 className="st-moment-group-title">{group.title}</h4>
          <p className="st-section-caption">{group.hint}</p>
          {groupMoments(group.key).map((line) => {
            const sw = lineSwitch(line, switchState);
            const Icon = ICONS[line.icon] ?? Flame;
            const tag = line.group === 'coming' ? 'Soon' : undefined;
            const caption = 'caption' in line.gate ? line.gate.caption : undefined;
            const usable = sw.kind !== 'none' && !sw.disabled;
            return (
              <Row
                key={line.key}
                disabled={!usable}
                title={
                  <span className="st-moment-title" data-moment={line.key}>
                    <Icon size={14} aria-hidden />
                    {line.title}
                    {tag ? <span className="st-moment-tag">{tag}</span> : null}
                  </span>
                }
                description={<q className="st-moment-line">{sampleLine(line.key, context)}</q>}
                hint={caption}
              >
                {isLiveGroup(line.group) ? (
                  <button
                    type="button"
                    className="st-link"
                    title={tryIt.title}
                    aria-label={`Try it: ${line.title}`}
                    disabled={tryIt.disabled || (trying !== null && trying !== line.key)}
                    aria-busy={trying === line.key}
                    onClick={() => void run(line)}
                  >
                    Try it
                  </button>
                ) : null}
                {sw.kind !== 'none' ? <Switch on={sw.on} label={line.title} disabled={sw.disabled} onFlip={() => flip(line, sw)} /> : null}
              </Row>
            );
          })}
        </div>
      ))}
    </Section>
  );
}
