import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { AppIcon } from './AppIcon';
import { knownAppMark } from '../services/knownApps';
import { ReadOnlyUserProvider } from '../../user/ReadOnlyUserProvider';

afterEach(cleanup);

const show = (props: Parameters<typeof AppIcon>[0], user: Record<string, unknown> = {}) =>
  render(
    <ReadOnlyUserProvider user={{ id: 'u', ...user }}>
      <AppIcon {...props} />
    </ReadOnlyUserProvider>,
  );

describe('AppIcon', () => {
  it.each<[string, Parameters<typeof AppIcon>[0], { mark?: string; tile?: string; alt: string }]>([
    ['the code editor by its executable, no icon key', { name: 'Code.exe', iconsDir: '/icons' }, { mark: 'vscode', alt: 'Code.exe' }],
    ['a known application with a label', { name: 'slack', label: 'Team chat', iconsDir: null }, { mark: 'slack', alt: 'Team chat' }],
    ['an application outside the five, no icon', { name: 'blender', iconsDir: '/icons' }, { tile: 'B', alt: 'blender' }],
    ['a blank name', { name: '  ', iconsDir: null }, { tile: 'U', alt: 'unknown' }],
  ])('%s', (_what, props, want) => {
    show(props);
    const shown = screen.getByRole('img', { name: want.alt });
    if (want.mark) {
      expect(shown.tagName).toBe('IMG');
      expect(shown.getAttribute('src')).toBe(knownAppMark(want.mark));
      expect(shown.getAttribute('draggable')).toBe('false');
    } else {
      expect(shown.tagName).toBe('SPAN');
      expect(shown.className).toBe('app-icon app-icon-letter');
      expect(shown.textContent).toBe(want.tile);
    }
  });

  it("shows the extracted icon, and the known mark once that image fails; the size travels to the tile's variable", () => {
    show({ name: 'Slack', iconKey: 'k1', iconsDir: 'C:\\icons', size: 22 });
    const img = screen.getByRole('img', { name: 'Slack' });
    expect(img.getAttribute('src')).toBe('vantory-icon://localhost/k1.png');
    fireEvent.error(img);
    expect(screen.getByRole('img', { name: 'Slack' }).getAttribute('src')).toBe(knownAppMark('slack'));
    cleanup();
    show({ name: 'blender', iconKey: 'k2', iconsDir: '/icons', size: 22 });
    fireEvent.error(screen.getByRole('img', { name: 'blender' }));
    const tile = screen.getByRole('img', { name: 'blender' });
    expect([tile.tagName, tile.style.getPropertyValue('--app-icon-size')]).toEqual(['SPAN', '22px']);
  });

  it('with app icons off every application gets its letter tile', () => {
    show({ name: 'Code.exe', iconKey: 'k1', iconsDir: '/icons' }, { show_app_icons: 0 });
    expect(screen.getByRole('img', { name: 'Code.exe' }).tagName).toBe('SPAN');
  });
});
