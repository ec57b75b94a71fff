// What every settings tab is given, and the switch row most of them are made of.
import type { ConfirmRequest } from '../ConfirmDialog';
import { Row, Switch } from '../controls';
import type { ToggleKey } from '../model/toggles';
import type { SettingsModel } from '../useSettingsModel';

export interface TabProps {
  model: SettingsModel;
  say: (text: string) => void;
  confirm: (request: ConfirmRequest) => void;
}

export function ToggleRow({ model, k, title, description, disabled, hint }: TabProps & { k: ToggleKey; title: string; description: string; disabled?: boolean; hint?: string }) {
  return (
    <Row title={title} description={description} disabled={disabled} hint={hint}>
      <Switch on={model.toggles[k]} onFlip={() => model.flip(k)} label={title} disabled={disabled} />
    </Row>
  );
}
