// How the candle widget behaves on this device, and its check-ins.
import { Bell, Layers, MessageCircle, Monitor, ShieldCheck } from 'lucide-react';
import { NO_COMPOSITOR_TEXT, useCompositorMissing, useWidgetPrefs } from '../../widget/widgetProtocol';
import { Row, Section, Segmented, Stepper, Switch } from '../controls';
import { ToggleRow, type TabProps } from './tabParts';
import { StillGallery } from '../../widget/widgetStills';
import { CandleMoments } from './CandleMoments';
import { useMomentSample } from './useMomentSample';

export function CheckInRows({ model, disabled, caption }: TabProps & { disabled: boolean; caption: string }) {
  const on = model.checkIn.on;
  return (
    <>
      <Row title="Check-ins" description={caption} disabled={disabled}>
        <Switch on={on} label="Check-ins" disabled={disabled} onFlip={model.checkIn.toggle} />
      </Row>
      <Row
        title="Check-in interval"
        description="How many minutes of work between asks. Breaks don’t count, and stopping or switching projects doesn’t reset it."
        disabled={disabled || !on}
      >
        <Stepper label="check-in interval" value={model.checkIn.interval} min={5} max={240} step={5} unit=" min" onChange={model.checkIn.setInterval} disabled={disabled || !on} />
      </Row>
    </>
  );
}

const GUARD_RAILS = [
  { icon: ShieldCheck, text: 'At rest the widget never takes a click or the keyboard. Only a card with buttons does, and it lets go when answered.' },
  { icon: Layers, text: 'Always on top, never over a fullscreen video. “Show widget” in the tray brings it back.' },
  { icon: Monitor, text: 'Follows the screen you work on, not the mouse. A sideways swipe on the candle moves it to the other corner.' },
  { icon: MessageCircle, text: 'One card at a time. A more urgent one replaces a quieter one; the rest never pile up.' },
  { icon: Bell, text: 'A question left unanswered goes to your notifications, never a list of messages.' },
];

export function WidgetTab(props: TabProps) {
  const { model } = props;
  const off = !model.toggles.notificationsEnabled;
  const [prefs, update] = useWidgetPrefs();
  const sample = useMomentSample(model.timeFormat, model.checkIn.interval, model.checkIn.on);
  const noCompositor = useCompositorMissing();
  return (
    <>
      <Section id="widget" title="The widget" caption="The candle on your desktop, while the popup is closed.">
        <Row title="Show the widget" description="The tray’s “Show widget” always brings it back." hint={noCompositor ? NO_COMPOSITOR_TEXT : undefined}>
          <Switch on={prefs.enabled} label="Show the widget" onFlip={() => update({ enabled: !prefs.enabled })} />
        </Row>
        <Row title="Corner" description="Bottom left or bottom right of your screen. A sideways swipe on the candle moves it too.">
          <Segmented
            label="Widget corner"
            value={prefs.side}
            choices={[
              { value: 'left', label: 'Left' },
              { value: 'right', label: 'Right' },
            ]}
            onChoose={(side) => update({ side })}
          />
        </Row>
        <ToggleRow {...props} k="widgetCoach" disabled={off} title="Let the candle speak first" description="Coach lines and alerts appear above the flame instead of a desktop notification." />
        <Row title="Chime" description="A soft sound when the candle has something to say." hint={model.toggles.playSounds ? undefined : 'Also needs Play notification sounds.'} disabled={off}>
          <Switch on={prefs.chime} label="Chime" disabled={off} onFlip={() => update({ chime: !prefs.chime })} />
        </Row>
        <CheckInRows {...props} disabled={off} caption="While you track, the candle asks what you did since the last time. Your answer becomes a note on the Calendar." />
      </Section>
      <CandleMoments {...props} prefs={prefs} update={update} context={sample.context.sample} />
      <Section id="looks" title="How it looks" caption="Every state at full size, on your projects.">
        <StillGallery context={sample.stills} gridClass="st-gallery" figureClass="st-still" stageClass="st-still-stage" />
      </Section>
      <Section id="guard-rails" title="Guard rails">
        <ul className="st-guard-rails">
          {GUARD_RAILS.map(({ icon: Icon, text }) => (
            <li key={text}>
              <Icon size={14} aria-hidden /> {text}
            </li>
          ))}
        </ul>
      </Section>
    </>
  );
}
