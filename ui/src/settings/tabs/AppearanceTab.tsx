// The theme and the sizes of the interface.
import { useEffect, useState } from 'react';
import { Moon, Sun, Sunrise } from 'lucide-react';
import { Icon } from '../../kit/components/icons';
import { getThemePreference, subscribeThemePreference, type ThemePreference } from '../../kit/services/theme';
import { applyThemeChoice } from '../../kit/controls/theme';
import { getPopupSize, setPopupSize, type PopupSize } from '../../tracker/popupSize';
import { Chip, Row, Section, Segmented } from '../controls';
import type { TabProps } from './tabParts';
import { platformInfo } from '../platformInfo';

const THEMES: { id: ThemePreference; label: string; icon: typeof Sun }[] = [
  { id: 'auto', label: 'Auto', icon: Sunrise },
  { id: 'light', label: 'Light', icon: Sun },
  { id: 'dark', label: 'Dark', icon: Moon },
];

export function AppearanceTab({ model }: TabProps) {
  const { platformName } = platformInfo();
  const [preference, setPreference] = useState(getThemePreference);
  useEffect(() => subscribeThemePreference((p) => setPreference(p)), []);
  const [size, setSize] = useState<PopupSize>(getPopupSize);
  const [density, setDensity] = useState(() => (document.documentElement.getAttribute('data-preview-density') === 'compact' ? 'compact' : 'default'));
  const choose = (t: ThemePreference) => void applyThemeChoice(t, (chosen) => model.persistSettings({ theme: chosen }));
  return (
    <>
      <Section id="looks" title="Theme" caption={`Auto follows ${platformName}, and switches when ${platformName} does.`}>
        <div className="st-themes" role="group" aria-label="Theme">
          {THEMES.map(({ id, label, icon: Glyph }) => (
            <button key={id} type="button" aria-pressed={preference === id} className={`st-theme is-${id}`} onClick={() => choose(id)}>
              <span className="st-theme-mini" aria-hidden />
              <span className="st-theme-label">
                <Glyph size={14} aria-hidden /> {label}
                {preference === id ? <Icon name="check" size={14} strokeWidth={2} /> : null}
              </span>
            </button>
          ))}
        </div>
      </Section>
      <Section id="sizes" title="Sizes">
        <Row title="Tracking panel size" description="How large the tracking panel sits on this screen. Everything in it scales together.">
          <Segmented
            label="Tracking panel size"
            value={size}
            choices={[
              { value: 's', label: 'Small' },
              { value: 'm', label: 'Medium' },
              { value: 'l', label: 'Large' },
            ]}
            onChoose={(v) => setSize(setPopupSize(v))}
          />
        </Row>
        <Row title="Interface size" chip={<Chip tone="planned">Coming</Chip>} description="How large the whole window reads. Arrives with the size dial later in V3.2." disabled>
          <Segmented label="Interface size" value="100%" choices={['80%', '90%', '96%', '100%'].map((v) => ({ value: v, label: v }))} onChoose={() => {}} disabled />
        </Row>
        <Row title="Interface spacing" chip={<Chip tone="pending">Preview</Chip>} description="A little more room, or a little less. For this session only.">
          <Segmented
            label="Interface spacing"
            value={density}
            choices={[
              { value: 'default', label: 'Default' },
              { value: 'compact', label: 'Compact' },
            ]}
            onChoose={(v) => {
              document.documentElement.setAttribute('data-preview-density', v);
              setDensity(v);
            }}
          />
        </Row>
      </Section>
    </>
  );
}
